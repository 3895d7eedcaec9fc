// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "reports/cpu.h"
#include "reports/disk.h"
#include "reports/memory.h"

namespace hwsummary {
namespace {

struct LineCase {
    const char* name;
    std::string listing;
    std::string line;
};

std::string cpuLine(const std::string& listing) {
    return formatCPULine(scanCPUListing(listing));
}

std::string memoryLine(const std::string& listing) {
    return formatMemoryLine(formatMemoryEntries(scanMemoryListing(listing)));
}

std::string diskLine(const std::string& listing, bool mini = false) {
    return formatDiskLine(formatDiskEntries(scanDiskListing(listing, mini)));
}

std::string cpuRecord(const std::string& name, int cores, int threads) {
    return "Name                      : " + name +
           "\r\nNumberOfCores             : " + std::to_string(cores) +
           "\r\nNumberOfLogicalProcessors : " + std::to_string(threads) + "\r\n\r\n";
}

TEST(CPUReport, ListingToLine) {
    const LineCase cases[] = {
        {"one processor", cpuRecord("Intel(R) Xeon(R) E-2176G", 6, 12),
         "CPU:1 * Intel(R) Xeon(R) E-2176G 6核 12线程\n"},
        {"two of one model", cpuRecord("X", 8, 16) + cpuRecord("X", 8, 16),
         "CPU:2 * X 8核 16线程\n"},
        {"two models: the second wins", cpuRecord("First", 4, 8) + cpuRecord("Second", 6, 12),
         "CPU:2 * Second 6核 12线程\n"},
        {"empty listing", "", "CPU:0 *  核 线程\n"},
        {"a name holding a colon is cut there", cpuRecord("Model: Fast", 2, 4),
         "CPU:1 * Model 2核 4线程\n"},
        {"Name is tested first, even inside a longer word", "HostName : box\r\n",
         "CPU:0 * box 核 线程\n"},
        {"a missing line: only complete groups count, last values shown",
         "Name : A\nNumberOfCores : 4\n" + cpuRecord("B", 8, 16), "CPU:1 * B 8核 16线程\n"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(cpuLine(c.listing), c.line) << c.name;
    }
}

std::string memoryModule(const std::string& capacity, const std::string& type,
                         const std::string& speed) {
    return "Capacity         : " + capacity + "\r\nMemoryType       : " + type +
           "\r\nSpeed            : " + speed + "\r\nPSComputerName   : \r\n\r\n";
}

TEST(MemoryReport, ListingToLine) {
    const std::string gb8 = "8589934592";
    const LineCase cases[] = {
        {"two DDR4 modules", memoryModule(gb8, "26", "2667") + memoryModule(gb8, "26", "2667"),
         "Memory:8GB 2667Mhz DDR4,8GB 2667Mhz DDR4\n"},
        {"three modules in listing order",
         memoryModule("4294967296", "24", "1600") + memoryModule(gb8, "21", "800") +
             memoryModule("17179869184", "22", "667"),
         "Memory:4GB 1600Mhz DDR3,8GB 800Mhz DDR2,16GB 667Mhz DDR2 FB-DIMM\n"},
        {"one module: the zero second entries are not shown", memoryModule(gb8, "26", "3200"),
         "Memory:8GB 3200Mhz DDR4\n"},
        {"16 GiB exactly and one byte less",
         memoryModule("17179869184", "26", "1") + memoryModule("17179869183", "26", "2"),
         "Memory:16GB 1Mhz DDR4,15GB 2Mhz DDR4\n"},
        {"type codes outside the table, compared whole",
         memoryModule(gb8, "0", "1") + memoryModule(gb8, "026", "2") + memoryModule(gb8, "20", "3"),
         "Memory:8GB 1Mhz ,8GB 2Mhz ,8GB 3Mhz \n"},
        {"a type before its Capacity line belongs to that module",
         "MemoryType : 24\nCapacity : " + gb8 + "\nSpeed : 1333\n", "Memory:8GB 1333Mhz DDR3\n"},
        {"a capacity that is no number is 0 GB; an empty speed shows nothing",
         memoryModule("lots", "26", ""), "Memory:0GB Mhz DDR4\n"},
        {"no module at all", "", "Memory:未检测到内存条\n"},
        {"only an incomplete module", "Capacity : " + gb8 + "\n", "Memory:未检测到内存条\n"},
        {"a type missing beyond the second module: only complete entries",
         memoryModule(gb8, "26", "1") + memoryModule(gb8, "26", "2") + "Capacity : " + gb8 +
             "\nSpeed : 3\n",
         "Memory:8GB 1Mhz DDR4,8GB 2Mhz DDR4\n"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(memoryLine(c.listing), c.line) << c.name;
    }
}

std::string disk(const std::string& media, const std::string& name, const std::string& size) {
    return "MediaType    : " + media + "\r\nFriendlyName : " + name + "\r\nSize         : " + size +
           "\r\n\r\n";
}

TEST(DiskReport, ListingToLine) {
    const LineCase cases[] = {
        {"an SSD then an HDD", disk("SSD", "A", "549755813888") + disk("HDD", "B", "1099511627776"),
         "Disk:512GB SSD,1024GB HDD\n"},
        {"three disks in listing order",
         disk("SSD", "A", "1073741824") + disk("HDD", "B", "2147483648") +
             disk("Unspecified", "C", "3221225472"),
         "Disk:1GB SSD,2GB HDD,3GB Unspecified\n"},
        {"one disk", disk("SSD", "A", "500107862016"), "Disk:465GB SSD\n"},
        {"one byte short of a GB", disk("SSD", "A", "1073741823"), "Disk:0GB SSD\n"},
        {"a friendly name holding Size", disk("HDD", "BigSize Drive", "2147483648"),
         "Disk:2GB HDD\n"},
        {"a size that is no number is 0 GB", disk("HDD", "A", "huge"), "Disk:0GB HDD\n"},
        {"no disk at all", "", "Disk:未检测到硬盘\n"},
        {"the command's lower-case mediaType is not the key",
         "mediaType : SSD\nFriendlyName : A\nSize : 1073741824\n", "Disk:未检测到硬盘\n"},
        {"a media type missing beyond the second disk: only complete entries",
         disk("SSD", "A", "1073741824") + disk("SSD", "B", "1073741824") +
             "FriendlyName : C\nSize : 1\nFriendlyName : D\n",
         "Disk:1GB SSD,1GB SSD\n"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(diskLine(c.listing), c.line) << c.name;
    }
}

TEST(DiskReport, MiniTranslatesExactMediaTypes) {
    const DiskLists lists = scanDiskListing(
        disk("SSD", "A", "1") + disk("HDD", "B", "1") + disk("ssd", "C", "1"), true);
    EXPECT_EQ(lists.hCount, 2);
    EXPECT_EQ(lists.MediaType, (std::vector<std::string>{"固态硬盘", "机械硬盘", "ssd"}));
    EXPECT_EQ(lists.FriendlyName, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(scanDiskListing(disk("SSD", "A", "1"), false).MediaType,
              (std::vector<std::string>{"SSD", ""}));
}

TEST(Reports, ListsKeepZeroSecondEntryForOneRecord) {
    const MemoryLists m = scanMemoryListing(memoryModule("1073741824", "26", "2400"));
    EXPECT_EQ(m.mCount, 0);
    EXPECT_EQ(m.Capacity, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(m.Speed, (std::vector<std::string>{"2400", ""}));
    const DiskLists d = scanDiskListing("", false);
    EXPECT_EQ(d.hCount, -1);
    EXPECT_EQ(d.Sizen, (std::vector<std::int64_t>{0, 0}));
}

// A sample listing. The fixture folder's path is UTF-8 and may hold any character: opened by a
// path made from UTF-8, so on Windows the file is opened by its wide name, not through the
// narrow code page, which cannot spell most of them.
std::string fixture(const char* name) {
    const std::string path = std::string(HWSUMMARY_FIXTURES) + "/" + name;
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Reports, SampleListings) {
    EXPECT_EQ(cpuLine(fixture("cpu-desktop.txt")),
              "CPU:1 * Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz 8核 16线程\n");
    EXPECT_EQ(memoryLine(fixture("memory-desktop.txt")),
              "Memory:8GB 2667Mhz DDR4,8GB 2667Mhz DDR4\n");
    EXPECT_EQ(diskLine(fixture("disk-desktop.txt")), "Disk:465GB SSD,931GB HDD\n");
}

TEST(Reports, FailureLinesAreTheLinesOfAnEmptyListing) {
    // A report that fails in any other way shows these constants; they must not drift from
    // what its formatter gives for a failed run.
    EXPECT_EQ(cpuEmptyLine, cpuLine(""));
    EXPECT_EQ(memoryEmptyLine, memoryLine(""));
    EXPECT_EQ(diskEmptyLine, diskLine(""));
}

} // namespace
} // namespace hwsummary
