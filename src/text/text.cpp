#include "text/text.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

Utf8Char decodeUtf8(std::string_view text) {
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
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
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

namespace {

#if defined(__SSE2__)
// The bulk of findAnyText for N keys: thirty-two start positions per step. A start is a
// candidate when, for some key, the key's first byte is there and its last byte is where the
// key would end; only candidates are compared in full (by keyAt). Every load lies inside the
// text, so the step stops `longest + 31` bytes before its end and returns where it stopped.
template <std::size_t N, class KeyAt>
std::size_t findAnyBlocks(std::string_view text, std::span<const std::string_view> keys,
                          std::size_t longest, std::size_t i, const KeyAt& keyAt,
                          std::size_t& found) {
    const char* const data = text.data();
    __m128i firsts[N];
    __m128i lasts[N];
    std::size_t lastOffset[N];
    for (std::size_t k = 0; k < N; ++k) {
        firsts[k] = _mm_set1_epi8(keys[k].front());
        lasts[k] = _mm_set1_epi8(keys[k].back());
        lastOffset[k] = keys[k].size() - 1;
    }
    const auto candidates = [&](const char* at) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i hits = _mm_setzero_si128();
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) {
            const __m128i atLast =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset[k]));
            hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(atFirst, firsts[k]),
                                                    _mm_cmpeq_epi8(atLast, lasts[k])));
        }
        return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
    };
    if (text.size() < longest + 31) {
        return i;
    }
    for (const std::size_t end = text.size() - longest - 31; i <= end; i += 32) {
        for (std::uint32_t mask = candidates(data + i) | candidates(data + i + 16) << 16; mask != 0;
             mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
            if (keyAt(at)) {
                found = at;
                return i;
            }
        }
    }
    return i;
}

template <std::size_t... N, class KeyAt>
std::size_t findAnyBlocksFor(std::index_sequence<N...>, std::string_view text,
                             std::span<const std::string_view> keys, std::size_t longest,
                             std::size_t i, const KeyAt& keyAt, std::size_t& found) {
    // One instance per key count, so each keeps its keys' bytes in registers.
    ((keys.size() == N + 1 ? (i = findAnyBlocks<N + 1>(text, keys, longest, i, keyAt, found), 0)
                           : 0),
     ...);
    return i;
}
#endif

} // namespace

std::size_t findAnyText(std::string_view text, std::span<const std::string_view> keys,
                        std::size_t from) {
    constexpr std::size_t npos = std::string_view::npos;
    if (from > text.size() || keys.empty()) {
        return npos;
    }
    std::size_t shortest = npos;
    std::size_t longest = 0;
    for (const std::string_view key : keys) {
        shortest = std::min(shortest, key.size());
        longest = std::max(longest, key.size());
    }
    if (shortest == 0) {
        return from;
    }
    const char* const data = text.data();
    const std::size_t size = text.size();
    // Whether some key starts at `at`, given that at least the shortest one fits there.
    const auto keyAt = [&](std::size_t at) {
        for (const std::string_view key : keys) {
            if (key.size() <= size - at && data[at] == key[0] &&
                std::memcmp(data + at, key.data(), key.size()) == 0) {
                return true;
            }
        }
        return false;
    };
    std::size_t i = from;
#if defined(__SSE2__)
    std::size_t found = npos;
    i = findAnyBlocksFor(std::make_index_sequence<maxFindAnyKeys>(), text, keys, longest, i, keyAt,
                         found);
    if (found != npos) {
        return found;
    }
#endif
    for (; i + shortest <= size; ++i) {
        if (keyAt(i)) {
            return i;
        }
    }
    return npos;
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
