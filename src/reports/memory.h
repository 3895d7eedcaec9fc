// The memory summary: the memory query and the report task that prints the "Memory:" line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "start_channel.h"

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

MemoryLists scanMemoryListing(std::string_view menUN);

// Runs the memory command and scans its listing; a failed run scans as an empty listing.
MemoryLists getHardwareMemoryForPS();

// Appends one "<GB>GB <speed>Mhz <type>," entry per module to Memory and returns the line.
std::string formatMemoryLine(const MemoryLists& lists, std::string& Memory);

// The line of an empty listing, shown when the report fails in any way.
inline constexpr std::string_view memoryEmptyLine = "Memory:未检测到内存条\n";

// The memory report task: takes its start value from ch, then builds its line in Memory.
void reportMemory(StartChannel& ch, std::string& Memory);

} // namespace hwsummary
