#include "reports/cpu.h"

#include "console/console.h"
#include "powershell/commands.h"
#include "powershell/runner.h"
#include "powershell/scan.h"
#include "text/text.h"

namespace hwsummary {

namespace {
// Stores a value in one field, whatever the record: the last processor's value stays.
template <std::string CPUValues::*field>
void storeLast(CPUValues& values, std::string_view value, int /*record*/) {
    (values.*field).assign(value);
}
} // namespace

constexpr std::array<KeyRow<CPUValues>, 3> cpuKeys{{
    {{"Name", true}, storeLast<&CPUValues::cpuName>},
    {{"NumberOfCores", true}, storeLast<&CPUValues::cpuCores>},
    {{"NumberOfLogicalProcessors", true}, storeLast<&CPUValues::cpuLogicalProcessors>},
}};

CPUValues scanCPUListing(std::string_view cpuUN) {
    CPUValues values;
    values.cpuCount = std::to_string(scanInto(cpuUN, cpuKeys, values));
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
