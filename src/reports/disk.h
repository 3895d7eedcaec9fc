// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The disk summary: the disk query and the report task that prints the "Disk:" line.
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

// The per-disk lists of the disk query, each starting with two zero entries, and the index
// of the last complete disk record (-1 when there is none).
struct DiskLists {
    std::vector<std::string> FriendlyName;
    std::vector<std::int64_t> Sizen; // whole GB
    std::vector<std::string> MediaType;
    int hCount = -1;
};

// What the disk scan fills: the lists, and whether media types are stored as words.
struct DiskScan {
    DiskLists lists;
    bool mini;
};

// The disk query's keys in the order they are tested, each with the list its value goes to
// (Size in whole GB as Sizen; MediaType as its word when mini is true).
extern const std::array<KeyRow<DiskScan>, 3> diskKeys;

// When mini is true, "HDD" and "SSD" (exactly) are stored as Chinese words.
DiskLists scanDiskListing(std::string_view diskUN, bool mini);

// Runs the disk command and scans its listing; a failed run scans as an empty listing.
DiskLists getHardwareHardDiskForPS(bool mini);

// One "<GB>GB <media type>," entry per complete disk record.
std::string formatDiskEntries(const DiskLists& lists);

// "Disk:<entries without their final comma>\n", or the no-disk line when there are none.
std::string formatDiskLine(std::string_view entries);

// The label of the line, and its body when no record is complete (no disk found).
inline constexpr std::string_view diskLabel = "Disk";
inline constexpr std::string_view noDiskText = "未检测到硬盘";

// The line of an empty listing, shown when the report fails in any way.
inline constexpr std::string_view diskEmptyLine = noneFoundLine<diskLabel, noDiskText>;

// The disk report task: takes its start value from ch, then builds the entries in Disk, drops
// their final comma from Disk and writes the line.
void reportDisk(StartChannel& ch, std::string& Disk);

} // namespace hwsummary
