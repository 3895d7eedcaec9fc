// The listing scan shared by the three queries.
//
// A listing is cut into lines at every "\n" (the piece after the last "\n" is a line too, so
// an empty listing is one empty line). Each line is tested against the keys in order, as
// case-sensitive substrings; the first key found decides the line. The value is the text
// between the line's first and second ":" (or to the end of the line), trimmed of Unicode
// white space. A line holding a key but no ":" is not a property line: it is skipped and
// changes nothing. Lines are grouped into records by counting: after each counted key, c
// grows by one, and when c reaches the group size, j (complete records) grows by one and c
// starts again at 0. Values are handed to `store` for record j, the record in progress.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "text/text.h"

namespace hwsummary {

struct ScanKey {
    std::string_view text;
    bool counted;
};

// Scans `listing` with `keys` in test order and calls store(keyIndex, value, record) for each
// property line, where record is the index of the record in progress. Returns j, the number
// of complete records.
template <class Store>
int scanListing(std::string_view listing, std::span<const ScanKey> keys, int groupSize,
                Store&& store) {
    int c = 0;
    int j = 0;
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t newline = listing.find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string_view::npos ? listing.size() : newline;
        const std::string_view line = listing.substr(lineStart, lineEnd - lineStart);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (line.find(keys[k].text) == std::string_view::npos) {
                continue;
            }
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view value = line.substr(colon + 1);
                value = value.substr(0, value.find(':'));
                store(k, trimUnicodeSpace(value), j);
                if (keys[k].counted && ++c == groupSize) {
                    ++j;
                    c = 0;
                }
            }
            break;
        }
        if (newline == std::string_view::npos) {
            return j;
        }
        lineStart = newline + 1;
    }
}

} // namespace hwsummary
