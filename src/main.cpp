// hwsummary: prints the banner, starts the CPU, memory and disk reports side by side, and
// ends after two lines of input, whether or not every report has printed.
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "console/console.h"
#include "input_wait.h"
#include "reports/cpu.h"
#include "reports/disk.h"
#include "reports/memory.h"
#include "start_channel.h"

namespace {

constexpr const char* banner = "查看硬件(CPU、内存、硬盘)小工具     硬件小工具开发组 出品\n";

// Starts a report task and hands it its start value. A task that cannot be started is left
// out, so the send never waits for a receiver that does not exist.
template <class... Args> void startReport(hwsummary::StartChannel& ch, Args&&... args) {
    try {
        std::thread(std::forward<Args>(args)...).detach();
    } catch (const std::system_error&) {
        return;
    }
    ch.send(1);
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
    startReport(ch, reportCPU, std::ref(ch));
    startReport(ch, reportMemory, std::ref(ch), std::ref(Memory));
    startReport(ch, reportDisk, std::ref(ch), std::ref(Disk));

    readInputLine();
    readInputLine();
    endProcess(0);
}
