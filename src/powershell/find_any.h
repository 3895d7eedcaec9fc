// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The search for the first of several keys in a text, which the listing scan is built on.
//
// Long listings are most of the scan's time, so on SSE2 (every x86-64) the search tests many
// start positions at a time; elsewhere, and for what the blocks leave, it is the plain search
// of one position after another. bench/micro_bench.cpp measures the scan over it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace hwsummary {

// The first position at or after `from` where any of `keys` starts, or npos: the least of
// text.find(key, from) over the keys. An empty key is found at `from`. Long texts are searched
// many start positions at a time, testing each key's first and last bytes before comparing it
// whole; that takes at most maxFindAnyKeys keys (more are searched one position at a time).
inline constexpr std::size_t maxFindAnyKeys = 8;
std::size_t findAnyText(std::string_view text, std::span<const std::string_view> keys,
                        std::size_t from = 0);

} // namespace hwsummary
