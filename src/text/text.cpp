// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace hwsummary {

std::size_t utf8SequenceLength(unsigned char first) {
    if (first < 0x80) {
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF) {
        return 2;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        return 4;
    }
    return 0;
}

Utf8Char decodeUtf8(std::string_view text, Surrogates surrogates) {
    const auto first = static_cast<unsigned char>(text[0]);
    const Utf8Char invalid{first, 1, false};
    const std::size_t length = utf8SequenceLength(first);
    if (length == 1) {
        return {first, 1, true};
    }
    if (length == 0 || text.size() < length) {
        return invalid;
    }
    char32_t codePoint = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return invalid;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (surrogates == Surrogates::rejected && codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return invalid;
    }
    return {codePoint, length, true};
}

bool isUnicodeSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

namespace {

// The ASCII white space, U+0009..U+000D and U+0020.
constexpr bool isAsciiSpace(unsigned char byte) {
    return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

} // namespace

std::string_view trimUnicodeSpace(std::string_view text) {
    // ASCII bytes are decided at once; only bytes past 0x7F need decoding.
    while (!text.empty()) {
        const auto front = static_cast<unsigned char>(text.front());
        if (front < 0x80) {
            if (!isAsciiSpace(front)) {
                break;
            }
            text.remove_prefix(1);
            continue;
        }
        const Utf8Char c = decodeUtf8(text);
        if (!c.valid || !isUnicodeSpace(c.codePoint)) {
            break;
        }
        text.remove_prefix(c.length);
    }
    while (!text.empty()) {
        const auto back = static_cast<unsigned char>(text.back());
        if (back < 0x80) {
            if (!isAsciiSpace(back)) {
                break;
            }
            text.remove_suffix(1);
            continue;
        }
        // The last character starts at the last byte that is not a continuation byte, at most
        // three bytes back; it must reach exactly to the end to count.
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        const Utf8Char c = decodeUtf8(text.substr(start));
        if (!c.valid || start + c.length != text.size() || !isUnicodeSpace(c.codePoint)) {
            break;
        }
        text.remove_suffix(c.length);
    }
    return text;
}

std::int64_t parseInt64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return 0;
    }
    // Accumulate toward the sign so that the most negative value is reachable.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            return 0;
        }
        if (saturated) {
            continue;
        }
        const int digit = ch - '0';
        if (negative) {
            if (value < (min + digit) / 10) {
                saturated = true;
                value = min;
                continue;
            }
            value = value * 10 - digit;
        } else {
            if (value > (max - digit) / 10) {
                saturated = true;
                value = max;
                continue;
            }
            value = value * 10 + digit;
        }
    }
    return value;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        result.resize(static_cast<std::size_t>(length));
        std::vsnprintf(result.data(), result.size() + 1, format, args);
    }
    va_end(args);
    return result;
}

} // namespace hwsummary
