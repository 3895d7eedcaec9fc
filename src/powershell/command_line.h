// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Windows command lines: a child receives one text and splits it into arguments itself, by
// the rules of CommandLineToArgvW (which the C runtimes follow too).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hwsummary {

// Quotes one argument so that CommandLineToArgvW gives it back unchanged. An argument with
// no space, tab, newline, vertical tab or double quote (and not empty) stays as it is.
// Otherwise it is put in double quotes; a double quote inside is preceded by a backslash,
// and backslashes are doubled where they come before a double quote (one inside or the
// closing one), since only there does CommandLineToArgvW read them as escapes.
std::string quoteArgument(std::string_view arg);

// The command line for a program at the full path `program` with `args`: the program in
// double quotes (a Windows path holds no double quote, and CommandLineToArgvW reads the
// program name without escapes), then each argument quoted, all separated by one space.
std::string buildCommandLine(std::string_view program, const std::vector<std::string>& args);

} // namespace hwsummary
