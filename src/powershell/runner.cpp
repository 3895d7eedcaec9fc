#include "powershell/runner.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <random>

#include "powershell/child.h"

namespace hwsummary {

namespace {

std::string failureText(const child::Failure& failure) {
    switch (failure.kind) {
    case child::Failure::Kind::batchFile:
        // CreateProcessW would hand it to cmd.exe with our command line, where "|", "&" and
        // "%" in an argument are commands and variables, not text.
        return failure.what + ": a batch file is not run, since cmd.exe would read its "
                              "arguments as commands";
    case child::Failure::Kind::tooLarge: {
        char text[64];
        std::snprintf(text, sizeof text, "powershell: output past the limit of %zu MiB",
                      child::outputLimit >> 20);
        return text;
    }
    case child::Failure::Kind::noMemory:
        return "powershell: out of memory while capturing its output";
    case child::Failure::Kind::system:
        break;
    }
    return failure.what + ": " + child::systemErrorText(failure.error);
}

std::string withDetail(std::string message, std::string_view errorOutput) {
    if (!errorOutput.empty()) {
        message += ": ";
        message.append(errorOutput.substr(0, child::errorDetailLimit));
    }
    return message;
}

// Exit codes past 16 bits are Windows status values (0xC0000005), shown as such.
std::string statusText(const child::Status& status) {
    char text[64];
    if (status.signalled) {
        std::snprintf(text, sizeof text, "powershell ended by signal %lu", status.code);
    } else {
        std::snprintf(text, sizeof text,
                      status.code > 0xFFFF ? "powershell exited with status 0x%08lX"
                                           : "powershell exited with status %lu",
                      status.code);
    }
    return text;
}

// The runs under way in this process, for a run that cannot start for want of descriptors
// (EMFILE). While another run holds a child, it waits for that run's end, which closes its
// pipes, and tries again. While none does, runs that started together may each have held part
// of what all of them need: it tries again after a short random pause, a few times at most,
// and then gives up.
class RunsUnderWay {
public:
    // Counts a run in; gives the number of runs ended so far.
    unsigned long enter() {
        const std::lock_guard lock(mutex_);
        ++running_;
        return ended_;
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
    // For a run counted in whose start failed when `endedBefore` runs had ended, after
    // `pauses` pauses since the last end: false when it should give up, else true once it may
    // try again (endedBefore and pauses then updated).
    bool mayTryAgain(unsigned long& endedBefore, int& pauses) {
        std::unique_lock lock(mutex_);
        if (ended_ == endedBefore) {
            if (holding_ > 0) {
                // That run closes its pipes when it ends.
                changed_.wait(lock, [&] { return ended_ != endedBefore; });
            } else if (running_ == 1 || pauses == maxPauses) {
                return false;
            } else {
                ++pauses;
                const std::chrono::milliseconds pause(1 + random_() % 20);
                changed_.wait_for(lock, pause, [&] { return ended_ != endedBefore; });
            }
        }
        if (ended_ != endedBefore) {
            pauses = 0;
        }
        endedBefore = ended_;
        return true;
    }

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

RunsUnderWay runsUnderWay;

// One run, started again while other runs under way may free the descriptors it lacked.
child::Run runWhenDescriptorsFree(const std::string& program,
                                  const std::vector<std::string>& args) {
    // Counted out however the run ends, so that no other run counts on it in vain.
    struct Counted {
        unsigned long endedBefore = runsUnderWay.enter();
        bool held = false;
        ~Counted() { runsUnderWay.leave(held); }
    } counted;
    const auto started = [&] {
        counted.held = true;
        runsUnderWay.holding();
    };
    int pauses = 0;
    child::Run run = child::runChild(program, args, started);
    while (run.startFailure && run.startFailure->outOfDescriptors &&
           runsUnderWay.mayTryAgain(counted.endedBefore, pauses)) {
        run = child::runChild(program, args, started);
    }
    return run;
}

RunResult runToResult(const std::string& program, const std::vector<std::string>& args) {
    child::Run run = runWhenDescriptorsFree(program, args);
    for (const std::optional<child::Failure>* failure :
         {&run.startFailure, &run.waitFailure, &run.captureFailure}) {
        if (*failure) {
            return {"", failureText(**failure)};
        }
    }
    if (run.status.signalled || run.status.code != 0) {
        return {"", withDetail(statusText(run.status), run.errorOutput)};
    }
    return {std::move(run.output), ""};
}

} // namespace

RunResult PSCommandOutputNoSplit(std::string_view cmd) {
    if (cmd.empty()) {
        return {"", "Lost Paramter"};
    }
    const std::optional<std::string> program =
        findProgram("powershell", environmentValue("PATH"), environmentValue("PATHEXT"));
    if (!program) {
        return {"", "powershell: not found on PATH"};
    }
    return runProgram(*program, {"-command", std::string(cmd)});
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    // The capture turns running out of memory into a failure of its own; anything else that
    // cannot be had (the arguments, a scratch area) fails this run alone as well. The text
    // fits a string's own storage, so giving it needs no memory.
    try {
        return runToResult(program, args);
    } catch (const std::bad_alloc&) {
        return {"", "out of memory"};
    }
}

} // namespace hwsummary
