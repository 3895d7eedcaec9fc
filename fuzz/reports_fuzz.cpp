// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes forming each summary line from an arbitrary listing: scanCPUListing, scanMemoryListing
// and scanDiskListing with their format functions. The line must be exactly the one the
// values give, built here by plain concatenation, and always one line: the label, a body
// without a line end, and a single "\n".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_model.h"
#include "reports/cpu.h"
#include "reports/disk.h"
#include "reports/memory.h"

namespace {

using fuzz_model::check;

// A value as "%s" shows it: up to its first NUL byte.
std::string shown(const std::string& value) {
    return value.substr(0, value.find('\0'));
}

void checkOneLine(const std::string& line, std::string_view label) {
    check(line.starts_with(label));
    check(line.size() > label.size() && line.back() == '\n');
    check(line.find('\n') == line.size() - 1);
}

// The body of a list line: entries joined by commas, or the text for no records.
std::string listLine(std::string_view label, const std::string& entries, std::string_view none) {
    std::string line(label);
    if (entries.empty()) {
        line += none;
    } else {
        line.append(entries, 0, entries.size() - 1);
    }
    return line + "\n";
}

void checkCPU(std::string_view listing) {
    const hwsummary::CPUValues v = hwsummary::scanCPUListing(listing);
    check(!v.cpuCount.empty() && v.cpuCount.find_first_not_of("0123456789") == std::string::npos);
    const std::string line = hwsummary::formatCPULine(v);
    checkOneLine(line, "CPU:");
    check(line == "CPU:" + v.cpuCount + " * " + shown(v.cpuName) + " " + shown(v.cpuCores) + "核 " +
                      shown(v.cpuLogicalProcessors) + "线程\n");
}

void checkMemory(std::string_view listing) {
    const hwsummary::MemoryLists lists = hwsummary::scanMemoryListing(listing);
    check(lists.mCount >= -1);
    check(lists.Capacity.size() >= 2 && lists.Speed.size() >= 2 && lists.MemoryType.size() >= 2);
    for (const std::string& type : lists.MemoryType) {
        check(type.empty() || type == "DDR2" || type == "DDR2 FB-DIMM" || type == "DDR3" ||
              type == "DDR4");
    }
    std::string entries;
    for (std::size_t i = 0;
         i < static_cast<std::size_t>(lists.mCount + 1) && i < lists.Capacity.size() &&
         i < lists.Speed.size() && i < lists.MemoryType.size();
         ++i) {
        entries += std::to_string(lists.Capacity[i]) + "GB " + shown(lists.Speed[i]) + "Mhz " +
                   lists.MemoryType[i] + ",";
    }
    const std::string formatted = hwsummary::formatMemoryEntries(lists);
    const std::string line = hwsummary::formatMemoryLine(formatted);
    checkOneLine(line, "Memory:");
    check(line == listLine("Memory:", entries, "未检测到内存条"));
    check(formatted == entries);
}

void checkDisk(std::string_view listing, bool mini) {
    const hwsummary::DiskLists lists = hwsummary::scanDiskListing(listing, mini);
    check(lists.hCount >= -1);
    check(lists.FriendlyName.size() >= 2 && lists.Sizen.size() >= 2 && lists.MediaType.size() >= 2);
    if (!mini) {
        // Without mini, media types are shown as they come.
        for (const std::string& type : lists.MediaType) {
            check(type.empty() || listing.find(type) != std::string_view::npos);
        }
    }
    std::string entries;
    for (std::size_t i = 0; i < static_cast<std::size_t>(lists.hCount + 1) &&
                            i < lists.Sizen.size() && i < lists.MediaType.size();
         ++i) {
        entries += std::to_string(lists.Sizen[i]) + "GB " + shown(lists.MediaType[i]) + ",";
    }
    const std::string formatted = hwsummary::formatDiskEntries(lists);
    const std::string line = hwsummary::formatDiskLine(formatted);
    checkOneLine(line, "Disk:");
    check(line == listLine("Disk:", entries, "未检测到硬盘"));
    check(formatted == entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view listing(reinterpret_cast<const char*>(data), size);
    checkCPU(listing);
    checkMemory(listing);
    checkDisk(listing, false);
    checkDisk(listing, true);
    return 0;
}
