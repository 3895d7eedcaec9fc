// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "answer.h"

#include <new>

#include "disks.h"
#include "memory_modules.h"
#include "powershell/commands.h"
#include "processors.h"
#include "source_folder.h"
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
    Answer (*answer)(const SourceFolder& root);
};

constexpr Query queries[] = {
    {cpuCommand,
     [](const SourceFolder& root) { return listed(readProcessors(root), processorListing); }},
    {memoryCommand,
     [](const SourceFolder& root) { return listed(readMemoryModules(root), memoryListing); }},
    {diskCommand, [](const SourceFolder& root) { return listed(readDisks(root), diskListing); }},
};

} // namespace

Answer answerCommand(std::string_view command) {
    for (const Query& query : queries) {
        if (command == query.command) {
            // The root opened once; every reader reads below it. Memory that runs out (a
            // source at its size limit under a tight address space) fails the query with its
            // line rather than ending the stand-in by an exception.
            try {
                const SourceFolder root(sourceRoot());
                return query.answer(root);
            } catch (const std::bad_alloc&) {
                return fail("not enough memory to answer the query");
            }
        }
    }
    return fail("unsupported command text; this stand-in answers only the three hwsummary "
                "queries");
}

} // namespace hwsummary::standin
