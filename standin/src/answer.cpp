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
        MemoryModulesResult result = readMemoryModules(root);
        answer.error = std::move(result.error);
        if (answer.error.empty()) {
            answer.listing = memoryListing(result.modules);
        }
    } else if (command == diskCommand) {
        DisksResult result = readDisks(root);
        answer.error = std::move(result.error);
        if (answer.error.empty()) {
            answer.listing = diskListing(result.disks);
        }
    } else {
        answer.error = "unsupported command text; this stand-in answers only the three "
                       "hwsummary queries";
    }
    return answer;
}

} // namespace hwsummary::standin
