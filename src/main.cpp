// hwsummary: prints the banner, starts the CPU, memory and disk reports side by side, and
// ends after two lines of input, whether or not every report has printed.
#include <cstddef>
#include <string>

#include "console/console.h"
#include "console/input_wait.h"
#include "reports/cpu.h"
#include "reports/disk.h"
#include "reports/memory.h"
#include "tasks/start_channel.h"
#include "tasks/thread_start.h"

namespace {

constexpr const char* banner = "查看硬件(CPU、内存、硬盘)小工具     硬件小工具开发组 出品\n";

// The stack of a report task. The tasks keep their listings and lines on the heap, and their
// deepest calls (process creation, the listing scan) take a few KiB; a quarter of a MiB
// leaves a wide margin, also for sanitizer builds, while the default of 8 MiB a thread can
// exhaust a tight address-space limit with three tasks.
constexpr std::size_t reportStackBytes = std::size_t{256} << 10;

// Starts a report task on a thread of its own and hands it its start value. When no thread
// can be had (a tight address-space or process limit), the report is not run: run in main's
// own flow, a query that never ends would keep main from the input wait for good, and two
// lines of input must always end the tool. Its line is left out, as the line of a query still
// under way at the end is.
template <class Task> void startReport(hwsummary::StartChannel& ch, const Task& task) {
    if (hwsummary::startDetachedThread(task, reportStackBytes)) {
        ch.send(1);
    }
}

} // namespace

int main() {
    using namespace hwsummary;
    prepareStandardStreams();

    // main never returns (endProcess below), so the tasks may hold references to these.
    StartChannel ch;
    std::string Memory;
    std::string Disk;

    writeOutput(banner);
    startReport(ch, [&ch] { reportCPU(ch); });
    startReport(ch, [&ch, &Memory] { reportMemory(ch, Memory); });
    startReport(ch, [&ch, &Disk] { reportDisk(ch, Disk); });

    readInputLine();
    readInputLine();
    endProcess(0);
}
