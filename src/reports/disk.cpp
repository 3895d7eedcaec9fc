// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "reports/disk.h"

#include <cinttypes>

#include "powershell/commands.h"
#include "powershell/runner.h"
#include "powershell/scan.h"
#include "reports/record_list.h"
#include "reports/report_task.h"
#include "text/text.h"

namespace hwsummary {

namespace {
std::string_view mediaTypeWord(std::string_view mediaType, bool mini) {
    if (mini && mediaType == "HDD") {
        return "机械硬盘";
    }
    if (mini && mediaType == "SSD") {
        return "固态硬盘";
    }
    return mediaType;
}

void storeMediaType(DiskScan& scan, std::string_view value, int record) {
    storeInRecordList(scan.lists.MediaType, record, std::string(mediaTypeWord(value, scan.mini)));
}

void storeFriendlyName(DiskScan& scan, std::string_view value, int record) {
    storeInRecordList(scan.lists.FriendlyName, record, std::string(value));
}

void storeSize(DiskScan& scan, std::string_view value, int record) {
    const std::int64_t Sizei = parseInt64(value);
    storeInRecordList(scan.lists.Sizen, record, wholeGB(Sizei));
}
} // namespace

constexpr std::array<KeyRow<DiskScan>, 3> diskKeys{{
    {{"MediaType", true}, storeMediaType},
    {{"FriendlyName", true}, storeFriendlyName},
    {{"Size", true}, storeSize},
}};

DiskLists scanDiskListing(std::string_view diskUN, bool mini) {
    DiskScan scan{{newRecordList<std::string>(), newRecordList<std::int64_t>(),
                   newRecordList<std::string>(), -1},
                  mini};
    scan.lists.hCount = scanInto(diskUN, diskKeys, scan) - 1;
    return std::move(scan.lists);
}

DiskLists getHardwareHardDiskForPS(bool mini) {
    const RunResult diskUN = PSCommandOutputNoSplit(diskCommand);
    return scanDiskListing(diskUN.output, mini);
}

std::string formatDiskEntries(const DiskLists& lists) {
    std::string entries;
    const int count = formableEntries(lists.hCount, lists.Sizen, lists.MediaType);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        entries += formatText("%" PRId64 "GB %s,", lists.Sizen[at], lists.MediaType[at].c_str());
    }
    return entries;
}

std::string formatDiskLine(std::string_view entries) {
    return summaryLine(diskLabel, withoutFinalComma(entries), noDiskText);
}

void reportDisk(StartChannel& ch, std::string& Disk) {
    runReport(ch, diskEmptyLine, [&Disk] {
        Disk += formatDiskEntries(getHardwareHardDiskForPS(false));
        std::string line = formatDiskLine(Disk);
        // Disk is left as the line shows it, without the final comma.
        Disk.resize(withoutFinalComma(Disk).size());
        return line;
    });
}

} // namespace hwsummary
