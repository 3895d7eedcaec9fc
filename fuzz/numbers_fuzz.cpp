// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes the number and text rules against plain models: parseInt64 (sign and digits only,
// saturating), wholeGB (three divisions by 1024), trimUnicodeSpace (strips whole encodings of
// the white-space characters from both ends) and decodeUtf8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_model.h"
#include "text/text.h"

namespace {

using fuzz_model::check;

using hwsummary::decodeUtf8;
using hwsummary::parseInt64;
using hwsummary::trimUnicodeSpace;
using hwsummary::wholeGB;

std::int64_t modelParse(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        at = 1;
    }
    if (at == text.size()) {
        return 0;
    }
    __int128 value = 0;
    const __int128 limit = static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return 0;
        }
        value = value * 10 + (text[at] - '0');
        if (value > limit) {
            value = limit;
        }
    }
    if (negative) {
        return static_cast<std::int64_t>(-value);
    }
    return value >= limit ? std::numeric_limits<std::int64_t>::max()
                          : static_cast<std::int64_t>(value);
}

// The UTF-8 encodings of the Unicode white-space characters. UTF-8 is free of prefixes and
// suffixes, so stripping whole encodings greedily from either end is unambiguous.
constexpr std::string_view spaces[] = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82",
    "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88",
    "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f",
    "\xe3\x80\x80",
};

std::string_view modelTrim(std::string_view text) {
    for (bool more = true; more;) {
        more = false;
        for (const std::string_view s : spaces) {
            if (text.starts_with(s)) {
                text.remove_prefix(s.size());
                more = true;
            }
        }
    }
    for (bool more = true; more;) {
        more = false;
        for (const std::string_view s : spaces) {
            if (text.ends_with(s)) {
                text.remove_suffix(s.size());
                more = true;
            }
        }
    }
    return text;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::int64_t n = parseInt64(text);
    check(n == modelParse(text));
    check(wholeGB(n) == n / 1024 / 1024 / 1024);

    const std::string_view trimmed = trimUnicodeSpace(text);
    check(trimmed == modelTrim(text));
    check(trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + size);
    check(trimUnicodeSpace(trimmed) == trimmed);

    // A valid character re-encodes to the bytes it came from; an invalid one is one byte.
    for (std::string_view rest = text; !rest.empty();) {
        const hwsummary::Utf8Char c = decodeUtf8(rest);
        check(c.length >= 1 && c.length <= rest.size());
        if (c.valid) {
            check(encodeUtf8(c.codePoint) == rest.substr(0, c.length));
        } else {
            check(c.length == 1 && c.codePoint == static_cast<unsigned char>(rest[0]));
        }
        rest.remove_prefix(c.length);
    }
    return 0;
}
