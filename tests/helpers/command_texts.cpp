// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// command_texts FILE
//
// A build helper: writes the three PowerShell command texts of powershell/commands.h to FILE as
// a JSON object {"cpu": ..., "memory": ..., "disk": ...}, so the end-to-end tests compare the
// double's arguments with the texts the program is built with.
#include <cstdio>
#include <string>
#include <string_view>

#include "powershell/commands.h"

namespace {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: command_texts FILE\n", stderr);
        return 2;
    }
    const std::string json = "{\"cpu\": " + jsonString(hwsummary::cpuCommand) +
                             ", \"memory\": " + jsonString(hwsummary::memoryCommand) +
                             ", \"disk\": " + jsonString(hwsummary::diskCommand) + "}\n";
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fputs(json.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
