// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "reports/memory.h"

#include <cinttypes>

#include "powershell/commands.h"
#include "powershell/runner.h"
#include "powershell/scan.h"
#include "reports/record_list.h"
#include "reports/report_task.h"
#include "text/text.h"

namespace hwsummary {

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

namespace {
void storeCapacity(MemoryLists& lists, std::string_view value, int record) {
    storeInRecordList(lists.Capacity, record, wholeGB(parseInt64(value)));
}

void storeSpeed(MemoryLists& lists, std::string_view value, int record) {
    storeInRecordList(lists.Speed, record, std::string(value));
}

void storeMemoryType(MemoryLists& lists, std::string_view value, int record) {
    storeInRecordList(lists.MemoryType, record, std::string(memoryTypeName(value)));
}
} // namespace

constexpr std::array<KeyRow<MemoryLists>, 3> memoryKeys{{
    {{"Capacity", true}, storeCapacity},
    {{"Speed", true}, storeSpeed},
    {{"MemoryType", false}, storeMemoryType},
}};

MemoryLists scanMemoryListing(std::string_view menUN) {
    MemoryLists lists{newRecordList<std::int64_t>(), newRecordList<std::string>(),
                      newRecordList<std::string>(), -1};
    lists.mCount = scanInto(menUN, memoryKeys, lists) - 1;
    return lists;
}

MemoryLists getHardwareMemoryForPS() {
    const RunResult menUN = PSCommandOutputNoSplit(memoryCommand);
    return scanMemoryListing(menUN.output);
}

std::string formatMemoryEntries(const MemoryLists& lists) {
    std::string entries;
    const int count = formableEntries(lists.mCount, lists.Capacity, lists.Speed, lists.MemoryType);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        entries += formatText("%" PRId64 "GB %sMhz %s,", lists.Capacity[at],
                              lists.Speed[at].c_str(), lists.MemoryType[at].c_str());
    }
    return entries;
}

std::string formatMemoryLine(std::string_view entries) {
    return summaryLine(memoryLabel, withoutFinalComma(entries), noMemoryText);
}

void reportMemory(StartChannel& ch, std::string& Memory) {
    runReport(ch, memoryEmptyLine, [&Memory] {
        Memory += formatMemoryEntries(getHardwareMemoryForPS());
        return formatMemoryLine(Memory);
    });
}

} // namespace hwsummary
