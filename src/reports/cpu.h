// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The processor summary: the CPU query and the report task that prints the "CPU:" line.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "powershell/scan.h"
#include "reports/summary_line.h"
#include "tasks/start_channel.h"

namespace hwsummary {

// The four texts of the CPU query. Texts that no listing line set are empty.
struct CPUValues {
    std::string cpuCount; // decimal count of complete processor records, at least "0"
    std::string cpuName;
    std::string cpuCores;
    std::string cpuLogicalProcessors;
};

// The CPU query's keys in the order they are tested, each with the field its value goes to.
extern const std::array<KeyRow<CPUValues>, 3> cpuKeys;

// Scans a CPU listing; each key keeps the value of the last processor that has it.
CPUValues scanCPUListing(std::string_view cpuUN);

// Runs the CPU command and scans its listing; a failed run scans as an empty listing.
CPUValues getHardwareCPUForPS();

// The CPU line, from the count, the name, the cores and the logical processors in that order.
inline constexpr char cpuLineFormat[] = "CPU:%s * %s %s核 %s线程\n";

// The CPU line of `values`.
std::string formatCPULine(const CPUValues& values);

// The count of an empty listing, which has no complete record.
inline constexpr std::string_view noCPUCount = "0";

// The line of an empty listing ("CPU:0 *  核 线程\n"), shown when the report fails in any way.
inline constexpr std::string_view cpuEmptyLine =
    filledFormat<cpuLineFormat, noCPUCount, noText, noText, noText>;

// The CPU report task: takes its start value from ch, then queries and prints its line.
void reportCPU(StartChannel& ch);

} // namespace hwsummary
