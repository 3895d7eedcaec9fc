// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <string>

#include <gtest/gtest.h>

#include "console/visible_controls.h"

namespace hwsummary {
namespace {

struct EscapeCase {
    const char* name;
    std::string line;
    std::string shown;
};

TEST(VisibleControls, ControlCharactersOfALineAreEscaped) {
    const EscapeCase cases[] = {
        {"plain text and its line end", "CPU:1 * Intel 8核\n", "CPU:1 * Intel 8核\n"},
        {"screen clear", "CPU:1 * \x1b[2J\n", "CPU:1 * \\033[2J\n"},
        {"window title", "x\x1b]0;t\x07y\n", "x\\033]0;t\\ay\n"},
        {"named C escapes", "\b\t\v\f\r\n", "\\b\\t\\v\\f\\r\n"},
        {"a newline inside, and the end kept", "a\nb\n", "a\\nb\n"},
        {"no line end", "a\r", "a\\r"},
        {"NUL, unit separator and DEL", std::string("\0\x1f\x7f\n", 4), "\\000\\037\\177\n"},
        {"C1 controls U+0080 and U+009B",
         "\xc2\x80x\xc2\x9b"
         "2J\n",
         "\\302\\200x\\302\\2332J\n"},
        {"U+00A0 and U+FFFD are no controls", "\xc2\xa0\xef\xbf\xbd", "\xc2\xa0\xef\xbf\xbd"},
        {"empty", "", ""},
    };
    for (const EscapeCase& c : cases) {
        for (const InvalidBytes invalid : {InvalidBytes::kept, InvalidBytes::escaped}) {
            EXPECT_EQ(visibleControls(c.line, invalid), c.shown) << c.name;
        }
    }
}

TEST(VisibleControls, BytesThatAreNotUtf8AreEscapedOrKept) {
    // (case, line, shown with the bytes escaped, shown with them kept)
    const struct {
        const char* name;
        std::string line;
        std::string escaped;
        std::string kept;
    } cases[] = {
        {"8-bit CSI sequences",
         "A\x9b"
         "1;31mRED\x9b?1049h\x9b"
         "2J\n",
         "A\\2331;31mRED\\233?1049h\\2332J\n",
         "A\x9b"
         "1;31mRED\x9b?1049h\x9b"
         "2J\n"},
        {"a lead byte without its continuation, then a control", "\xc2\x7f", "\\302\\177",
         "\xc2\\177"},
        {"a sequence cut at the end", "x\xe4\xb8", "x\\344\\270", "x\xe4\xb8"},
        {"a lead byte before a C1 character", "\xe0\xc2\x9b", "\\340\\302\\233", "\xe0\\302\\233"},
        {"overlong NUL and overlong ESC", "\xc0\x80\xc1\x9b", "\\300\\200\\301\\233",
         "\xc0\x80\xc1\x9b"},
        {"an encoded surrogate", "\xed\xa0\x80", "\\355\\240\\200", "\xed\xa0\x80"},
        {"past U+10FFFF, and bytes no sequence starts with", "\xf4\x90\x80\x80\xfe\xff",
         "\\364\\220\\200\\200\\376\\377", "\xf4\x90\x80\x80\xfe\xff"},
        {"valid characters of two, three and four bytes stay", "é中😀\n", "é中😀\n", "é中😀\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleControls(c.line, InvalidBytes::escaped), c.escaped) << c.name;
        EXPECT_EQ(visibleControls(c.line, InvalidBytes::kept), c.kept) << c.name;
    }
}

TEST(VisibleControls, PiecesJoinedAreTheWholeLineAndStayBounded) {
    // Piece sizes that cut through escapes, through characters of two to four bytes and
    // through bytes that are not UTF-8, and one far larger than the line.
    const std::string line =
        "CPU:\x01\x1b[2J\xc2\x9b é中😀\xe4\xb8\xff\x7f\r\n" + std::string(1000, '\x01') + "x\n";
    for (const InvalidBytes invalid : {InvalidBytes::kept, InvalidBytes::escaped}) {
        for (const std::size_t pieceBytes : {1, 2, 3, 5, 7, 64, 1 << 20}) {
            std::string joined;
            std::string piece;
            VisiblePieces pieces(line, invalid);
            while (pieces.next(piece, pieceBytes)) {
                EXPECT_FALSE(piece.empty());
                // At most one escape (8 bytes for a C1 control) and the line end past the size.
                EXPECT_LE(piece.size(), pieceBytes + 8) << pieceBytes;
                joined += piece;
            }
            EXPECT_TRUE(piece.empty());
            EXPECT_EQ(joined, visibleControls(line, invalid)) << pieceBytes;
        }
    }
    std::string piece = "left over";
    EXPECT_FALSE(VisiblePieces("", InvalidBytes::escaped).next(piece, 16));
    EXPECT_EQ(piece, "");
}

} // namespace
} // namespace hwsummary
