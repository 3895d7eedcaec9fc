// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The listing scan shared by the three queries, over the key search of find_any.h beside it.
//
// A listing is cut into lines at every "\n" (the piece after the last "\n" is a line too, so
// an empty listing is one empty line). Each line is tested against the keys in order, as
// case-sensitive substrings; the first key found decides the line. The value is the text
// between the line's first and second ":" (or to the end of the line), trimmed of Unicode
// white space. A line holding a key but no ":" is not a property line: it is skipped and
// changes nothing. Lines are grouped into records by counting: after each counted key, c
// grows by one, and when c reaches the group size, j (complete records) grows by one and c
// starts again at 0. Values are handed to `store` for record j, the record in progress.
//
// Most lines of a listing hold no key, so scanListing does not visit the lines one by one:
// it searches the listing for the keys and only looks at the lines that search lands on.
// scanListingLineByLine is the plain line-by-line form of the same rules; it serves keys the search
// cannot take (an empty key, or one holding a "\n") and is the reference the search is tested
// against.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "powershell/find_any.h"
#include "text/text.h"

namespace hwsummary {

struct ScanKey {
    std::string_view text;
    bool counted;
};

// One row of a report's key table: the key, and where its value goes. store(values, value,
// record) keeps the value of a property line in the report's values, record being the index
// of the record in progress. A table's order is the order keys are tested in.
template <class Values> struct KeyRow {
    ScanKey key;
    void (*store)(Values& values, std::string_view value, int record);
};

namespace scan_detail {

// The counters of one scan and the handling of one line that holds key `k`.
struct Counter {
    int groupSize;
    int c = 0;
    int j = 0;

    template <class Store>
    void take(std::string_view line, std::size_t k, bool counted, Store& store) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        std::string_view value = line.substr(colon + 1);
        value = value.substr(0, value.find(':'));
        store(k, trimUnicodeSpace(value), j);
        if (counted && ++c == groupSize) {
            ++j;
            c = 0;
        }
    }
};

inline constexpr std::size_t maxSearchedKeys = maxFindAnyKeys;

inline bool searchable(std::span<const ScanKey> keys) {
    return keys.size() <= maxSearchedKeys &&
           std::none_of(keys.begin(), keys.end(), [](const ScanKey& key) {
               return key.text.empty() || key.text.find('\n') != std::string_view::npos;
           });
}

} // namespace scan_detail

// Scans `listing` line by line with `keys` in test order and calls store(keyIndex, value,
// record) for each property line, where record is the index of the record in progress.
// Returns j, the number of complete records.
template <class Store>
int scanListingLineByLine(std::string_view listing, std::span<const ScanKey> keys, int groupSize,
                          Store&& store) {
    scan_detail::Counter counter{groupSize};
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t newline = listing.find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string_view::npos ? listing.size() : newline;
        const std::string_view line = listing.substr(lineStart, lineEnd - lineStart);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (line.find(keys[k].text) != std::string_view::npos) {
                counter.take(line, k, keys[k].counted, store);
                break;
            }
        }
        if (newline == std::string_view::npos) {
            return counter.j;
        }
        lineStart = newline + 1;
    }
}

// The same scan as scanListingLineByLine, with the same calls to store in the same order.
template <class Store>
int scanListing(std::string_view listing, std::span<const ScanKey> keys, int groupSize,
                Store&& store) {
    if (!scan_detail::searchable(keys)) {
        return scanListingLineByLine(listing, keys, groupSize, store);
    }
    constexpr std::size_t npos = std::string_view::npos;
    std::array<std::string_view, scan_detail::maxSearchedKeys> texts;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        texts[k] = keys[k].text;
    }
    const std::span<const std::string_view> searched(texts.data(), keys.size());
    scan_detail::Counter counter{groupSize};
    // `from` is the start of the lines not yet scanned. No key holds a "\n", so the line of
    // the first key found from there is the next line that holds any key; the lines between
    // hold none and change nothing.
    std::size_t from = 0;
    for (;;) {
        const std::size_t found = findAnyText(listing, searched, from);
        if (found == npos) {
            return counter.j;
        }
        const std::size_t before = listing.rfind('\n', found);
        const std::size_t lineStart = before == npos ? 0 : before + 1;
        const std::size_t newline = listing.find('\n', found);
        const std::size_t lineEnd = newline == npos ? listing.size() : newline;
        const std::string_view line = listing.substr(lineStart, lineEnd - lineStart);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (line.find(keys[k].text) != npos) {
                counter.take(line, k, keys[k].counted, store);
                break;
            }
        }
        if (newline == npos) {
            return counter.j;
        }
        from = newline + 1;
    }
}

// The keys of a key table, in its order.
template <class Values, std::size_t N>
constexpr std::array<ScanKey, N> scanKeysOf(const std::array<KeyRow<Values>, N>& rows) {
    std::array<ScanKey, N> keys{};
    for (std::size_t k = 0; k < N; ++k) {
        keys[k] = rows[k].key;
    }
    return keys;
}

// The group size of a key table: a record is complete once each counted key has come.
template <class Values, std::size_t N>
constexpr int groupSizeOf(const std::array<KeyRow<Values>, N>& rows) {
    return static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [](const KeyRow<Values>& row) { return row.key.counted; }));
}

// Scans `listing` with a report's key table, each value stored where its row says. Returns j,
// the number of complete records.
template <class Values, std::size_t N>
int scanInto(std::string_view listing, const std::array<KeyRow<Values>, N>& rows, Values& values) {
    const std::array<ScanKey, N> keys = scanKeysOf(rows);
    return scanListing(listing, keys, groupSizeOf(rows),
                       [&](std::size_t k, std::string_view value, int record) {
                           rows[k].store(values, value, record);
                       });
}

} // namespace hwsummary
