// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes the Windows command-line quoting: arguments (the input cut at NUL bytes) are built into
// a command line and split again by a model of CommandLineToArgvW's rules. Every argument must
// come back unchanged, so a command text can never be read as more, fewer or other arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "powershell/command_line.h"

namespace {

constexpr std::string_view program =
    "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";

bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

// The program name is read up to the next quote (when it starts with one) with no escapes;
// then each argument: 2n backslashes and a quote give n backslashes and the quote toggles
// quoting, 2n + 1 give n and a literal quote, backslashes before anything else are literal,
// two quotes inside quotes give one, and a space or tab outside quotes ends the argument.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args(1);
    std::size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        for (i = 1; i < line.size() && line[i] != '"'; ++i) {
            args[0] += line[i];
        }
        ++i;
    } else {
        for (; i < line.size() && !isSeparator(line[i]); ++i) {
            args[0] += line[i];
        }
    }
    for (;;) {
        while (i < line.size() && isSeparator(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            return args;
        }
        std::string arg;
        bool quoted = false;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '\\') {
                std::size_t n = 0;
                while (i + n < line.size() && line[i + n] == '\\') {
                    ++n;
                }
                i += n;
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else if (!quoted && isSeparator(c)) {
                break;
            } else {
                arg += c;
                ++i;
            }
        }
        args.push_back(arg);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end; (end = input.find('\0', start)) != std::string_view::npos;
         start = end + 1) {
        args.emplace_back(input.substr(start, end - start));
    }
    args.emplace_back(input.substr(start));

    std::vector<std::string> expected{std::string(program)};
    expected.insert(expected.end(), args.begin(), args.end());
    if (splitCommandLine(hwsummary::buildCommandLine(program, args)) != expected) {
        std::abort();
    }
    return 0;
}
