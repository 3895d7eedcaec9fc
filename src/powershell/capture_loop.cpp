// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "powershell/capture_loop.h"

namespace hwsummary::child {

std::optional<Failure> captureOutputs(CaptureWaits& waits) {
    GraceDeadline grace;
    while (waits.outputOpen() || (waits.errorOutputOpen() && !grace.started())) {
        int timeout = waits.runningTimeout();
        if (grace.started()) {
            timeout = grace.millisecondsLeft();
            if (timeout == 0) {
                break;
            }
        }
        if (std::optional<Failure> failure = waits.waitAndRead(timeout)) {
            return failure;
        }
        if (!grace.started() && waits.childEnded()) {
            grace.start();
        }
    }
    return waits.drainErrorOutput();
}

} // namespace hwsummary::child
