// The disk summary: the disk query and the report task that prints the "Disk:" line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "start_channel.h"

namespace hwsummary {

// The per-disk lists of the disk query, each starting with two zero entries, and the index
// of the last complete disk record (-1 when there is none).
struct DiskLists {
    std::vector<std::string> FriendlyName;
    std::vector<std::int64_t> Sizen; // whole GB
    std::vector<std::string> MediaType;
    int hCount = -1;
};

// When mini is true, "HDD" and "SSD" (exactly) are stored as Chinese words.
DiskLists scanDiskListing(std::string_view diskUN, bool mini);

// Runs the disk command and scans its listing; a failed run scans as an empty listing.
DiskLists getHardwareHardDiskForPS(bool mini);

// Appends one "<GB>GB <media type>," entry per disk to Disk and returns the line.
std::string formatDiskLine(const DiskLists& lists, std::string& Disk);

// The line of an empty listing, shown when the report fails in any way.
inline constexpr std::string_view diskEmptyLine = "Disk:未检测到硬盘\n";

// The disk report task: takes its start value from ch, then builds its line in Disk.
void reportDisk(StartChannel& ch, std::string& Disk);

} // namespace hwsummary
