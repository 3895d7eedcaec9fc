// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The runs under way in this process, for a run that cannot start for want of descriptors
// (EMFILE): the queries run side by side, and one query's pipes may be what another lacks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "powershell/child.h"

namespace hwsummary::child {

// While another run holds a child, a run that could not start waits for a run's end, which
// closes that run's pipes, and tries again; but it waits no longer than holdingWait, since the
// child held may never end (a query that hangs): when the wait passes without an end it tries
// once more, and if that fails too it gives up, and its own line comes out empty. While no
// run holds a child, runs that started together may each have held part of what all of them
// need: it tries again after a short random pause, a few times at most, and then gives up.
class RunsUnderWay {
public:
    // How long a run waits for another run's end, at most, before it tries again: far longer
    // than a query takes (milliseconds for the stand-in), and short enough that a person who
    // started the tool with few descriptors and a hanging query still gets the other lines.
    static constexpr std::chrono::milliseconds defaultHoldingWait{2000};

    explicit RunsUnderWay(std::chrono::milliseconds holdingWait = defaultHoldingWait)
        : holdingWait_(holdingWait) {}

    // A run counted in, from its enter() to its leave().
    struct Attempts {
        unsigned long endedBefore = 0; // the runs holding a child that had ended when it last tried
        int pauses = 0;                // pauses since the last end
        bool waitedInVain = false;     // its last wait for an end ran out
    };

    // Counts a run in.
    Attempts enter() {
        const std::lock_guard lock(mutex_);
        ++running_;
        return {ended_, 0, false};
    }
    // A run counted in has started its child.
    void holding() {
        const std::lock_guard lock(mutex_);
        ++holding_;
    }
    // Counts a run out; one that held a child has closed its pipes, which wakes the runs
    // waiting for an end. (One that never started holds nothing, so its end frees nothing.)
    void leave(bool held) {
        {
            const std::lock_guard lock(mutex_);
            --running_;
            if (held) {
                --holding_;
                ++ended_;
            }
        }
        changed_.notify_all();
    }
    // For a run counted in whose start failed for want of descriptors: false when it should
    // give up, else true once it may try again (`attempts` then updated).
    bool mayTryAgain(Attempts& attempts);

private:
    static constexpr int maxPauses = 8;
    const std::chrono::milliseconds holdingWait_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::minstd_rand random_{static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count())};
    int running_ = 0;
    int holding_ = 0;
    unsigned long ended_ = 0;
};

// runChild, started again while other runs under way (counted in `runs`) may free the
// descriptors it lacked.
Run runWhenDescriptorsFree(RunsUnderWay& runs, const std::string& program,
                           const std::vector<std::string>& args);

// The runs under way of this process.
RunsUnderWay& runsUnderWay();

} // namespace hwsummary::child
