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
        // U+00A0 (C2 A0) is no control; C2 at the end has no second byte.
        {"neighbours of C1", "\xc2\xa0\xc2\x7f\xc2", "\xc2\xa0\xc2\\177\xc2"},
        // Bytes that are not UTF-8 (a lone 9B) are no C1 character and pass as they are.
        {"a lone continuation byte", "\x9b\xe9\x9b\n", "\x9b\xe9\x9b\n"},
        {"empty", "", ""},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(visibleControls(c.line), c.shown) << c.name;
    }
}

} // namespace
} // namespace hwsummary
