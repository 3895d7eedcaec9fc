// What the POSIX and the Windows powershell doubles share: which query their arguments name,
// and the records of what they were given.
#pragma once

#include <chrono>
#include <string>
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

} // namespace psdouble
