#include "answer.h"

#include "disks.h"
#include "memory_modules.h"
#include "powershell/commands.h"
#include "processors.h"
#include "sources.h"

namespace hwsummary::standin {

namespace {

// The listing of what a reader found, or its error.
template <typename T> Answer listed(Result<T> read, std::string (*listing)(const T&)) {
    if (!read) {
        return fail(read.error());
    }
    return listing(*read);
}

// Each command text the stand-in answers, and how.
struct Query {
    std::string_view command;
    Answer (*answer)(const std::string& root);
};

constexpr Query queries[] = {
    {cpuCommand,
     [](const std::string& root) { return listed(readProcessors(root), processorListing); }},
    {memoryCommand,
     [](const std::string& root) { return listed(readMemoryModules(root), memoryListing); }},
    {diskCommand, [](const std::string& root) { return listed(readDisks(root), diskListing); }},
};

} // namespace

Answer answerCommand(std::string_view command) {
    for (const Query& query : queries) {
        if (command == query.command) {
            return query.answer(sourceRoot());
        }
    }
    return fail("unsupported command text; this stand-in answers only the three hwsummary "
                "queries");
}

} // namespace hwsummary::standin
