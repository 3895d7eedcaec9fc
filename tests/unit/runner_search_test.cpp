// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The program search by both platforms' rules, on every platform: the files that "exist" are a
// set of paths, so the Windows rules run natively as well as under Wine.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "powershell/program_search.h"

namespace hwsummary::search {
namespace {

IsProgram onlyThese(std::set<std::string> programs) {
    return [programs = std::move(programs)](const std::string& path) {
        return programs.count(path) > 0;
    };
}

TEST(PosixProgramSearch, AbsoluteEntriesInOrderAndNothingRelative) {
    const IsProgram files = onlyThese({"/a/tool", "/b/tool", "tool", "./tool", "rel/tool"});
    struct Case {
        const char* searchPath;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"/a:/b", "/a/tool"},
        {"/b:/a", "/b/tool"},
        {"/b/:", "/b/tool"},       // a trailing separator
        {"::/none:/a", "/a/tool"}, // empty and missing entries are passed over
        {"", std::nullopt},
        {":", std::nullopt}, // an empty entry is not the current directory
        {".", std::nullopt},
        {"./", std::nullopt},
        {"rel:rel/..", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findOnPosixPath("tool", c.searchPath, files), c.found) << c.searchPath;
    }
}

TEST(WindowsProgramSearch, PathExtInOrderInEachDirectoryInTurn) {
    const IsProgram files =
        onlyThese({"C:\\a\\tool.exe", "C:\\a\\tool.com", "C:\\a\\tool.EXE", "D:/b\\tool.bat",
                   "\\\\srv\\share\\tool.exe", "C:\\Program Files\\x\\tool.exe"});
    struct Case {
        const char* searchPath;
        const char* pathExt;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"C:\\a", ".com;.exe", "C:\\a\\tool.com"},
        {"C:\\a", ".exe;.com", "C:\\a\\tool.exe"},
        {"C:\\a", ".EXE;.COM", "C:\\a\\tool.EXE"}, // the extension as PATHEXT spells it
        {"C:\\a", ";;.exe;", "C:\\a\\tool.exe"},   // empty entries are passed over
        {"C:\\a", "", "C:\\a\\tool.com"},          // empty: .com;.exe;.bat;.cmd
        {"C:\\a", ";", "C:\\a\\tool.com"},         // nothing but separators: the same
        {"D:/b;C:\\a", "", "D:/b\\tool.bat"},      // directory order comes first
        {"D:/b;C:\\a", ".exe", "C:\\a\\tool.exe"}, // then the extensions
        {"C:\\a\\", ".exe", "C:\\a\\tool.exe"},    // a trailing separator
        {"\"C:\\Program Files\\x\"", ".exe", "C:\\Program Files\\x\\tool.exe"}, // quoted
        {"\\\\srv\\share", ".exe", "\\\\srv\\share\\tool.exe"},                 // UNC
        {"C:\\none;;C:\\a", ".exe", "C:\\a\\tool.exe"}, // missing and empty entries
        {"D:/b", ".exe;.com", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findOnWindowsPath("tool", c.searchPath, c.pathExt, files), c.found)
            << c.searchPath << " / " << c.pathExt;
    }
}

TEST(WindowsProgramSearch, RelativeDirectoriesAreNeverSearched) {
    // Every candidate "exists", so only the rule about the directory can refuse it.
    const IsProgram anything = [](const std::string&) { return true; };
    for (const char* dir :
         {".", "rel", ".\\", ";", "C:rel", "\\rel", "/rel", "\\", "C:", "\"\"", "\"rel\""}) {
        EXPECT_EQ(findOnWindowsPath("tool", dir, ".exe", anything), std::nullopt) << dir;
    }
    EXPECT_EQ(findOnWindowsPath("tool", "z:/x", ".exe", anything), "z:/x\\tool.exe");
}

TEST(WindowsProgramSearch, BatchFilesByTheirLastExtension) {
    for (const char* path : {"C:\\x\\ps.bat", "C:\\x\\ps.CMD", "ps.Bat", "C:\\a.b\\ps.cmd"}) {
        EXPECT_TRUE(isBatchFile(path)) << path;
    }
    for (const char* path :
         {"C:\\x\\ps.exe", "C:\\x.bat\\ps", "C:\\x.cmd/ps", "ps.bat.exe", "ps.batch", "bat", ""}) {
        EXPECT_FALSE(isBatchFile(path)) << path;
    }
}

} // namespace
} // namespace hwsummary::search
