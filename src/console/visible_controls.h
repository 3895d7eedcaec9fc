// Control characters of a line made visible, for a terminal that would act on them.
#pragma once

#include <string>
#include <string_view>

namespace hwsummary {

// The UTF-8 line with every control character (C0 U+0000..U+001F, DEL, and C1
// U+0080..U+009F) written as a backslash escape, as ls -b and git do: \a \b \t \n \v \f \r
// by name, any other as the octal value of each of its bytes (ESC is \033, U+009B is
// \302\233). The "\n" that ends the line is kept as it is. Every other byte, bytes that are
// not UTF-8 among them, is kept unchanged.
std::string visibleControls(std::string_view utf8Line);

} // namespace hwsummary
