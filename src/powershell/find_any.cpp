// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "powershell/find_any.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hwsummary {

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

} // namespace hwsummary
