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

// While another run holds a child, a run that could not start waits for that run's end,
// which closes its pipes, and tries again. While none does, runs that started together may
// each have held part of what all of them need: it tries again after a short random pause,
// a few times at most, and then gives up.
class RunsUnderWay {
public:
    // A run counted in, from its enter() to its leave().
    struct Attempts {
        unsigned long endedBefore = 0; // the runs ended when it last tried
        int pauses = 0;                // pauses since the last end
    };

    // Counts a run in.
    Attempts enter() {
        const std::lock_guard lock(mutex_);
        ++running_;
        return {ended_, 0};
    }
    // A run counted in has started its child.
    void holding() {
        const std::lock_guard lock(mutex_);
        ++holding_;
    }
    // Counts a run out, and wakes the runs waiting for an end.
    void leave(bool held) {
        {
            const std::lock_guard lock(mutex_);
            --running_;
            holding_ -= held ? 1 : 0;
            ++ended_;
        }
        changed_.notify_all();
    }
    // For a run counted in whose start failed for want of descriptors: false when it should
    // give up, else true once it may try again (`attempts` then updated).
    bool mayTryAgain(Attempts& attempts);

private:
    static constexpr int maxPauses = 8;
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
