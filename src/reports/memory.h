// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The memory summary: the memory query and the report task that prints the "Memory:" line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "powershell/scan.h"
#include "reports/summary_line.h"
#include "tasks/start_channel.h"

namespace hwsummary {

// The per-module lists of the memory query, each starting with two zero entries, and the
// index of the last complete module record (-1 when there is none).
struct MemoryLists {
    std::vector<std::int64_t> Capacity; // whole GB
    std::vector<std::string> Speed;
    std::vector<std::string> MemoryType; // generation name, or empty for other codes
    int mCount = -1;
};

// The generation name of a memory type code ("26" is "DDR4"); other texts give "".
std::string_view memoryTypeName(std::string_view code);

// The memory query's keys in the order they are tested, each with the list its value goes to
// (Capacity in whole GB, MemoryType as its generation name).
extern const std::array<KeyRow<MemoryLists>, 3> memoryKeys;

MemoryLists scanMemoryListing(std::string_view menUN);

// Runs the memory command and scans its listing; a failed run scans as an empty listing.
MemoryLists getHardwareMemoryForPS();

// One "<GB>GB <speed>Mhz <type>," entry per complete module record.
std::string formatMemoryEntries(const MemoryLists& lists);

// "Memory:<entries without their final comma>\n", or the no-module line when there are none.
std::string formatMemoryLine(std::string_view entries);

// The label of the line, and its body when no record is complete (no memory module found).
inline constexpr std::string_view memoryLabel = "Memory";
inline constexpr std::string_view noMemoryText = "未检测到内存条";

// The line of an empty listing, shown when the report fails in any way.
inline constexpr std::string_view memoryEmptyLine = noneFoundLine<memoryLabel, noMemoryText>;

// The memory report task: takes its start value from ch, then builds the entries in Memory
// and writes the line.
void reportMemory(StartChannel& ch, std::string& Memory);

} // namespace hwsummary
