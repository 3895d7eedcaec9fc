// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Runs a PowerShell command text as a child process and captures its standard output.
//
// The portable half (runner.cpp) holds PSCommandOutputNoSplit and the steps of one run
// (child.h); the platform halves (runner_posix.cpp, runner_windows.cpp) give those steps'
// process creation, waits, reads and status, and findProgram the platform's file test for the
// portable search (program_search.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hwsummary {

// The whole standard output of a child, and an error text that is empty on success.
// After any failure the output is empty: what was captured before the failure is dropped.
struct RunResult {
    std::string output;
    std::string err;
};

// Runs "powershell -command <cmd>" and returns its whole standard output unchanged.
// An empty cmd gives the error "Lost Paramter" without starting anything.
RunResult PSCommandOutputNoSplit(std::string_view cmd);

// Finds an executable program by name in the directories of searchPath (a PATH value), in
// order. Only absolute directories are searched, so nothing is ever found relative to the
// current directory. On Windows the extensions of pathExt (a PATHEXT value, with a default
// when empty) are tried in order in each directory; elsewhere pathExt is ignored.
std::optional<std::string> findProgram(std::string_view name, std::string_view searchPath,
                                       std::string_view pathExt);

// Runs the program at the full path `program` with `args` (not including the program
// itself), standard input on the null device, standard output captured whole and error
// output captured apart. Waits for the child to end, with no time limit. A failed start, a
// non-zero exit status, death by a signal or a failed read gives an empty output and an
// error, which carries the start of the captured error output as detail.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args);

// The PATH and PATHEXT values of this process ("" when unset).
std::string environmentValue(const char* name);

} // namespace hwsummary
