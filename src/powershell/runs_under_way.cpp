// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "powershell/runs_under_way.h"

namespace hwsummary::child {

bool RunsUnderWay::mayTryAgain(Attempts& attempts) {
    std::unique_lock lock(mutex_);
    const auto anEnd = [&] { return ended_ != attempts.endedBefore; };
    if (!anEnd()) {
        if (holding_ > 0) {
            // That run closes its pipes when it ends, if it ends.
            if (attempts.waitedInVain) {
                return false;
            }
            attempts.waitedInVain = !changed_.wait_for(lock, holdingWait_, anEnd);
        } else if (running_ == 1 || attempts.pauses == maxPauses) {
            return false;
        } else {
            ++attempts.pauses;
            const std::chrono::milliseconds pause(1 + random_() % 20);
            changed_.wait_for(lock, pause, anEnd);
        }
    }
    if (anEnd()) {
        attempts.pauses = 0;
        attempts.waitedInVain = false;
    }
    attempts.endedBefore = ended_;
    return true;
}

Run runWhenDescriptorsFree(RunsUnderWay& runs, const std::string& program,
                           const std::vector<std::string>& args) {
    // Counted out however the run ends, so that no other run counts on it in vain.
    struct Counted {
        RunsUnderWay& runs;
        RunsUnderWay::Attempts attempts = runs.enter();
        bool held = false;
        ~Counted() { runs.leave(held); }
    } counted{runs};
    const auto started = [&] {
        counted.held = true;
        runs.holding();
    };
    Run run = runChild(program, args, started);
    while (run.startFailure && run.startFailure->outOfDescriptors &&
           runs.mayTryAgain(counted.attempts)) {
        run = runChild(program, args, started);
    }
    return run;
}

RunsUnderWay& runsUnderWay() {
    static RunsUnderWay runs;
    return runs;
}

} // namespace hwsummary::child
