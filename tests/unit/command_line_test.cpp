// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "powershell/command_line.h"

namespace hwsummary {
namespace {

TEST(QuoteArgument, QuotesOnlyWhatNeedsItAndEscapesBackslashesBeforeQuotes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"-command", "-command"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"a\tb", "\"a\tb\""},
        {"a\nb", "\"a\nb\""},
        {"a|b,c", "a|b,c"},                   // only white space and quotes need quoting
        {"say \"hi\"", "\"say \\\"hi\\\"\""}, // a quote inside: \"
        {"\"", "\"\\\"\""},                   //
        {"a\\\"b", "\"a\\\\\\\"b\""},         // one backslash before a quote: \\\"
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},   // two before a quote: \\\\\"
        {"dir\\", "dir\\"},                   // not quoted: the backslash stays single
        {"my dir\\", "\"my dir\\\\\""},       // before the closing quote: doubled
        {"my dir\\\\", "\"my dir\\\\\\\\\""}, //
        {"C:\\a b\\c", "\"C:\\a b\\c\""},     // backslashes elsewhere stay as they are
        {"中文 text", "\"中文 text\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteArgument(c.in), c.out) << "argument: " << c.in;
    }
}

TEST(BuildCommandLine, QuotesTheProgramWholeAndEachArgument) {
    EXPECT_EQ(buildCommandLine("C:\\Program Files\\ps\\powershell.exe", {"-command", "a | b"}),
              "\"C:\\Program Files\\ps\\powershell.exe\" -command \"a | b\"");
    EXPECT_EQ(buildCommandLine("C:\\p.exe", {}), "\"C:\\p.exe\"");
}

} // namespace
} // namespace hwsummary
