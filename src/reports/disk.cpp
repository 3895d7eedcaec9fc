#include "reports/disk.h"

#include <array>
#include <cinttypes>

#include "console/console.h"
#include "powershell/commands.h"
#include "powershell/runner.h"
#include "powershell/scan.h"
#include "reports/record_list.h"
#include "text/text.h"

namespace hwsummary {

namespace {
constexpr std::array<ScanKey, 3> diskKeys{{
    {"MediaType", true},
    {"FriendlyName", true},
    {"Size", true},
}};

std::string_view mediaTypeWord(std::string_view mediaType, bool mini) {
    if (mini && mediaType == "HDD") {
        return "机械硬盘";
    }
    if (mini && mediaType == "SSD") {
        return "固态硬盘";
    }
    return mediaType;
}
} // namespace

DiskLists scanDiskListing(std::string_view diskUN, bool mini) {
    DiskLists lists{newRecordList<std::string>(), newRecordList<std::int64_t>(),
                    newRecordList<std::string>(), -1};
    const int j =
        scanListing(diskUN, diskKeys, 3, [&](std::size_t key, std::string_view value, int record) {
            switch (key) {
            case 0:
                storeInRecordList(lists.MediaType, record, std::string(mediaTypeWord(value, mini)));
                break;
            case 1:
                storeInRecordList(lists.FriendlyName, record, std::string(value));
                break;
            default: {
                const std::int64_t Sizei = parseInt64(value);
                storeInRecordList(lists.Sizen, record, wholeGB(Sizei));
                break;
            }
            }
        });
    lists.hCount = j - 1;
    return lists;
}

DiskLists getHardwareHardDiskForPS(bool mini) {
    const RunResult diskUN = PSCommandOutputNoSplit(diskCommand);
    return scanDiskListing(diskUN.output, mini);
}

std::string formatDiskLine(const DiskLists& lists, std::string& Disk) {
    const int entries = formableEntries(lists.hCount, lists.Sizen, lists.MediaType);
    for (int i = 0; i < entries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Disk += formatText("%" PRId64 "GB %s,", lists.Sizen[at], lists.MediaType[at].c_str());
    }
    return finishListLine("Disk", Disk, "未检测到硬盘");
}

void reportDisk(StartChannel& ch, std::string& Disk) {
    // The last defence, as for the CPU report.
    try {
        ch.receive();
        writeOutput(formatDiskLine(getHardwareHardDiskForPS(false), Disk));
    } catch (...) {
        writeOutput(diskEmptyLine);
    }
}

} // namespace hwsummary
