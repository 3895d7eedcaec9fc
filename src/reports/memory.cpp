#include "reports/memory.h"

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
constexpr std::array<ScanKey, 3> memoryKeys{{
    {"Capacity", true},
    {"Speed", true},
    {"MemoryType", false},
}};
} // namespace

std::string_view memoryTypeName(std::string_view code) {
    if (code == "21") {
        return "DDR2";
    }
    if (code == "22") {
        return "DDR2 FB-DIMM";
    }
    if (code == "24") {
        return "DDR3";
    }
    if (code == "26") {
        return "DDR4";
    }
    return "";
}

MemoryLists scanMemoryListing(std::string_view menUN) {
    MemoryLists lists{newRecordList<std::int64_t>(), newRecordList<std::string>(),
                      newRecordList<std::string>(), -1};
    const int j =
        scanListing(menUN, memoryKeys, 2, [&](std::size_t key, std::string_view value, int record) {
            switch (key) {
            case 0:
                storeInRecordList(lists.Capacity, record, wholeGB(parseInt64(value)));
                break;
            case 1:
                storeInRecordList(lists.Speed, record, std::string(value));
                break;
            default:
                storeInRecordList(lists.MemoryType, record, std::string(memoryTypeName(value)));
                break;
            }
        });
    lists.mCount = j - 1;
    return lists;
}

MemoryLists getHardwareMemoryForPS() {
    const RunResult menUN = PSCommandOutputNoSplit(memoryCommand);
    return scanMemoryListing(menUN.output);
}

std::string formatMemoryLine(const MemoryLists& lists, std::string& Memory) {
    const int entries =
        formableEntries(lists.mCount, lists.Capacity, lists.Speed, lists.MemoryType);
    for (int i = 0; i < entries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Memory += formatText("%" PRId64 "GB %sMhz %s,", lists.Capacity[at], lists.Speed[at].c_str(),
                             lists.MemoryType[at].c_str());
    }
    return finishListLine("Memory", Memory, "未检测到内存条");
}

void reportMemory(StartChannel& ch, std::string& Memory) {
    // The last defence, as for the CPU report.
    try {
        ch.receive();
        writeOutput(formatMemoryLine(getHardwareMemoryForPS(), Memory));
    } catch (...) {
        writeOutput(memoryEmptyLine);
    }
}

} // namespace hwsummary
