// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The frame every report task runs in: the start handshake, the line, and the last defence.
#pragma once

#include <string_view>

#include "console/console.h"
#include "tasks/start_channel.h"

namespace hwsummary {

// Takes the task's start value from ch, then writes the line build() gives. No exception
// leaves the task (out of memory while capturing, say): the line is then emptyLine, a constant
// that needs no memory to show.
template <class Build>
void runReport(StartChannel& ch, std::string_view emptyLine, const Build& build) noexcept {
    try {
        ch.receive();
        writeOutput(build());
    } catch (...) {
        writeOutput(emptyLine);
    }
}

} // namespace hwsummary
