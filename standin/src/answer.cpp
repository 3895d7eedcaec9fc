#include "answer.h"

#include "disks.h"
#include "memory_modules.h"
#include "powershell/commands.h"
#include "processors.h"
#include "sources.h"

namespace hwsummary::standin {

Answer answerCommand(std::string_view command) {
    Answer answer;
    const std::string root = sourceRoot();
    if (command == cpuCommand) {
        ProcessorsResult result = readProcessors(root);
        answer.error = std::move(result.error);
        if (answer.error.empty()) {
            answer.listing = processorListing(result.processors);
        }
    } else if (command == memoryCommand) {
        const Result<std::vector<MemoryModule>> modules = readMemoryModules(root);
        if (modules) {
            answer.listing = memoryListing(*modules);
        } else {
            answer.error = modules.error();
        }
    } else if (command == diskCommand) {
        const Result<std::vector<PhysicalDisk>> disks = readDisks(root);
        if (disks) {
            answer.listing = diskListing(*disks);
        } else {
            answer.error = disks.error();
        }
    } else {
        answer.error = "unsupported command text; this stand-in answers only the three "
                       "hwsummary queries";
    }
    return answer;
}

} // namespace hwsummary::standin
