// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Conversion between UTF-8 and UTF-16, for the Windows interfaces that take wide strings.
//
// Windows texts (environment values, file names) may hold unpaired surrogates. They travel
// through UTF-8 as the three-byte form of the surrogate's value, so a wide text converted to
// UTF-8 and back is the text it was.
#pragma once

#include <string>
#include <string_view>

namespace hwsummary {

// UTF-8 to UTF-16. A three-byte encoded surrogate becomes that code unit; bytes that form no
// character become U+FFFD, one for each such byte.
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8. An unpaired surrogate becomes the three-byte form of its value.
std::string utf16ToUtf8(std::u16string_view utf16);

#if defined(_WIN32)
// The same two conversions for the wide strings of the Windows interfaces, whose wchar_t
// holds UTF-16 code units.
std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
#endif

} // namespace hwsummary
