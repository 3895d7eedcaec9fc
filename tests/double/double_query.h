// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// What the POSIX and the Windows powershell doubles share: which query their arguments name,
// the records of what they were given, and the answer itself.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "powershell/commands.h"

namespace psdouble {

// "cpu", "memory" or "disk" for the arguments "-command <that query's text>" (argv[0] being
// the program), "unknown" for anything else.
inline std::string queryNamed(const std::vector<std::string>& argv) {
    if (argv.size() != 3 || argv[1] != "-command") {
        return "unknown";
    }
    if (argv[2] == hwsummary::cpuCommand) {
        return "cpu";
    }
    if (argv[2] == hwsummary::memoryCommand) {
        return "memory";
    }
    if (argv[2] == hwsummary::diskCommand) {
        return "disk";
    }
    return "unknown";
}

// The <query>.args record: the arguments after the program name, one per line.
inline std::string argumentLines(const std::vector<std::string>& argv) {
    std::string lines;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        lines += argv[i];
        lines += '\n';
    }
    return lines;
}

// The <query>.start record: a wall-clock time in nanoseconds since 1970.
inline std::string nanoseconds(std::chrono::system_clock::duration sinceEpoch) {
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

// The answer from the files at `base`: the wait (<query>.sleep), the error output
// (<query>.stderr, <query>.stderr-times times) and the listing (<query>.txt, <query>.txt-times
// times), in this order.
// readFile(path, content) reads a file whole; writeError(text, times) and writeOutput(text)
// write to the standard handles.
template <class ReadFile, class WriteError, class WriteOutput>
void answer(const std::string& base, ReadFile&& readFile, WriteError&& writeError,
            WriteOutput&& writeOutput) {
    std::string text;
    if (readFile(base + ".sleep", text)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(text.c_str())));
    }
    if (readFile(base + ".stderr", text)) {
        std::string times;
        writeError(text, readFile(base + ".stderr-times", times) ? std::atol(times.c_str()) : 1);
    }
    if (readFile(base + ".txt", text)) {
        std::string times;
        const long count = readFile(base + ".txt-times", times) ? std::atol(times.c_str()) : 1;
        for (long i = 0; i < count; ++i) {
            writeOutput(text);
        }
    }
}

} // namespace psdouble
