// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "powershell/runner.h"

#include <cstdio>
#include <new>

#include "powershell/capture_loop.h"
#include "powershell/capture_sink.h"
#include "powershell/child.h"
#include "powershell/runs_under_way.h"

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

// The error output is at most errorDetailLimit bytes: its sink keeps no more.
std::string withDetail(std::string message, std::string_view errorOutput) {
    if (!errorOutput.empty()) {
        message += ": ";
        message += errorOutput;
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

RunResult runToResult(const std::string& program, const std::vector<std::string>& args) {
    child::Run run = child::runWhenDescriptorsFree(child::runsUnderWay(), program, args);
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

// Step 2: both outputs read together, by the rules of capture_loop.h.
std::optional<child::Failure> captureBoth(child::StartedChild& started, child::Run& run) {
    CaptureSink outputSink(child::outputLimit, CaptureSink::PastLimit::fails);
    CaptureSink errorSink(child::errorDetailLimit, CaptureSink::PastLimit::areDropped);
    std::unique_ptr<child::CaptureWaits> waits;
    std::optional<child::Failure> failure = started.captureWaits(outputSink, errorSink, waits);
    if (!failure) {
        failure = child::captureOutputs(*waits);
    }
    // No read is under way past this, and the pipes are closed before the wait, so a child
    // still writing after a failed read is not blocked.
    waits.reset();
    started.closeOutputs();
    // After a failure the output is dropped at once, as it may be most of the memory there is.
    run.output = failure ? std::string() : std::move(outputSink.text());
    run.errorOutput = std::move(errorSink.text());
    return failure;
}

} // namespace

child::Run child::runChild(const std::string& program, const std::vector<std::string>& args,
                           const std::function<void()>& onStarted) {
    Run run;
    std::unique_ptr<StartedChild> started;
    run.startFailure = startChild(program, args, started);
    if (run.startFailure) {
        return run;
    }
    onStarted();
    run.captureFailure = captureBoth(*started, run);
    run.waitFailure = started->waitForStatus(run.status);
    return run;
}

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
