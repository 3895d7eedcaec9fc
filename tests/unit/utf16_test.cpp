// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <string>

#include <gtest/gtest.h>

#include "text/utf16.h"

namespace hwsummary {
namespace {

TEST(Utf16, ConvertsBothWays) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"PATH", u"PATH"},
        {"\xc3\xa9", u"\u00e9"},
        {"查看硬件", u"查看硬件"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},                        // a surrogate pair
        {"\xed\xa0\x80", std::u16string(1, char16_t(0xD800))},      // unpaired high surrogate
        {"x\xed\xbf\xbf", std::u16string(u"x") + char16_t(0xDFFF)}, // unpaired low surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, BytesThatFormNoCharacterBecomeReplacementCharacters) {
    EXPECT_EQ(utf8ToUtf16("a\xff"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(utf8ToUtf16("\xe6\x9f"), u"\uFFFD\uFFFD");                     // cut short
    EXPECT_EQ(utf8ToUtf16("\xc0\xa0"), u"\uFFFD\uFFFD");                     // overlong
    EXPECT_EQ(utf8ToUtf16("\xf4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD"); // past U+10FFFF
}

} // namespace
} // namespace hwsummary
