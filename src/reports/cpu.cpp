#include "reports/cpu.h"

#include <array>

#include "console/console.h"
#include "powershell/commands.h"
#include "powershell/runner.h"
#include "powershell/scan.h"
#include "text/text.h"

namespace hwsummary {

namespace {
constexpr std::array<ScanKey, 3> cpuKeys{{
    {"Name", true},
    {"NumberOfCores", true},
    {"NumberOfLogicalProcessors", true},
}};
} // namespace

CPUValues scanCPUListing(std::string_view cpuUN) {
    CPUValues values;
    std::string* fields[] = {&values.cpuName, &values.cpuCores, &values.cpuLogicalProcessors};
    const int j = scanListing(cpuUN, cpuKeys, 3, [&](std::size_t key, std::string_view value, int) {
        fields[key]->assign(value);
    });
    values.cpuCount = std::to_string(j);
    return values;
}

CPUValues getHardwareCPUForPS() {
    const RunResult cpuUN = PSCommandOutputNoSplit(cpuCommand);
    return scanCPUListing(cpuUN.output);
}

std::string formatCPULine(const CPUValues& v) {
    const std::string cpu = formatText("%s * %s %s核 %s线程", v.cpuCount.c_str(), v.cpuName.c_str(),
                                       v.cpuCores.c_str(), v.cpuLogicalProcessors.c_str());
    return formatText("CPU:%s\n", cpu.c_str());
}

void reportCPU(StartChannel& ch) {
    // The last defence: no exception leaves the task (out of memory while capturing, say).
    // The line then shows an empty listing, from a constant that needs no memory to build.
    try {
        ch.receive();
        writeOutput(formatCPULine(getHardwareCPUForPS()));
    } catch (...) {
        writeOutput(cpuEmptyLine);
    }
}

} // namespace hwsummary
