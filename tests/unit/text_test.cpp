// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <cinttypes>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "text/text.h"

namespace hwsummary {
namespace {

TEST(TrimUnicodeSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"  8 \r", "8"},
        {"\t\v\f\r\n x", "x"},
        {"a b", "a b"},
        {"\xc2\x85\xc2\xa0v\xe3\x80\x80", "v"},                       // U+0085, U+00A0, U+3000
        {"\xe1\x9a\x80\xe2\x80\x8a v \xe2\x80\xa8\xe2\x80\xa9", "v"}, // U+1680, U+200A, U+2028/9
        {"\xe2\x80\xaf\xe2\x81\x9fv", "v"},                           // U+202F, U+205F
        {"\xe2\x80\x8bv\xe2\x80\x8b", "\xe2\x80\x8bv\xe2\x80\x8b"},   // U+200B is not white space
        {" \xff\xfe ", "\xff\xfe"},                                   // invalid bytes pass through
        {"\xa0", "\xa0"},                                             // a lone continuation byte
        {"x \xe3\x80", "x \xe3\x80"}, // a cut-off sequence at the end
        {"\xc0\xa0x", "\xc0\xa0x"},   // overlong space is not space
        {"  ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimUnicodeSpace(c.in), c.out) << "input: " << c.in;
    }
}

TEST(ParseInt64, AcceptsASignAndDigitsOnlyAndSaturates) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string in;
        std::int64_t out;
    };
    const Case cases[] = {
        {"8589934592", 8589934592},
        {"+12", 12},
        {"-12", -12},
        {"007", 7},
        {"", 0},
        {"+", 0},
        {"-", 0},
        {"abc", 0},
        {"12abc", 0},
        {" 12", 0},
        {"1 2", 0},
        {"0x10", 0},
        {"\xef\xbc\x91", 0}, // a full-width digit one
        {"9223372036854775807", max},
        {"9223372036854775808", max},
        {"99999999999999999999999", max},
        {"-9223372036854775808", min},
        {"-9223372036854775809", min},
        {"-99999999999999999999999", min},
        {"99999999999999999999x", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseInt64(c.in), c.out) << "input: " << c.in;
    }
}

TEST(WholeGB, TruncatesTowardZero) {
    constexpr std::int64_t gib = std::int64_t{1} << 30;
    EXPECT_EQ(wholeGB(gib - 1), 0);
    EXPECT_EQ(wholeGB(gib), 1);
    EXPECT_EQ(wholeGB(16 * gib), 16);
    EXPECT_EQ(wholeGB(16 * gib - 1), 15);
    EXPECT_EQ(wholeGB(-1610612736), -1);
    EXPECT_EQ(wholeGB(std::numeric_limits<std::int64_t>::max()), 8589934591);
    EXPECT_EQ(wholeGB(std::numeric_limits<std::int64_t>::min()), -8589934592);
}

TEST(DecodeUtf8, RejectsMalformedSequences) {
    EXPECT_EQ(decodeUtf8("\xe4\xb8\xad").codePoint, U'中');
    EXPECT_EQ(decodeUtf8("\xe4\xb8\xad").length, 3u);
    for (const std::string bad : {"\x80", "\xc1\x81", "\xe0\x80\x80", "\xed\xa0\x80",
                                  "\xf4\x90\x80\x80", "\xe4\xb8", "\xe4\x41\x41"}) {
        const Utf8Char c = decodeUtf8(bad);
        EXPECT_FALSE(c.valid) << bad;
        EXPECT_EQ(c.length, 1u);
    }
}

TEST(FormatText, FormatsLongTexts) {
    const std::string longText(5000, 'x');
    EXPECT_EQ(formatText("[%s]", longText.c_str()), "[" + longText + "]");
    EXPECT_EQ(formatText("%dGB", 16), "16GB");
}

TEST(FormatText, FormatsSixtyFourBitAndSizeValues) {
    // MinGW's C99 formatting, not the Microsoft runtime's.
    EXPECT_EQ(formatText("%" PRId64 "GB", std::int64_t{8589934592}), "8589934592GB");
    EXPECT_EQ(formatText("%lld", std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(formatText("%zu", std::size_t{42}), "42");
}

} // namespace
} // namespace hwsummary
