// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes the listing scan with each query's keys and group size, against a plain model of the
// scan rules written apart from scan.h: split at "\n", first matching key in order, the text
// between the first and second ":", trimmed, counted into groups. The model stays plain but
// linear (the lines split once, each key found with find), so it costs about what the scan does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "powershell/scan.h"
#include "reports/cpu.h"
#include "reports/disk.h"
#include "reports/memory.h"
#include "text/text.h"

namespace {

using hwsummary::ScanKey;

struct Query {
    std::array<ScanKey, 3> keys;
    int groupSize;
};

// The keys, counting and group sizes of the CPU, memory and disk queries, from their tables.
const Query queries[] = {
    {hwsummary::scanKeysOf(hwsummary::cpuKeys), hwsummary::groupSizeOf(hwsummary::cpuKeys)},
    {hwsummary::scanKeysOf(hwsummary::memoryKeys), hwsummary::groupSizeOf(hwsummary::memoryKeys)},
    {hwsummary::scanKeysOf(hwsummary::diskKeys), hwsummary::groupSizeOf(hwsummary::diskKeys)},
};

struct Stored {
    std::size_t key;
    std::string value;
    int record;
    bool operator==(const Stored&) const = default;
};

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == separator) {
            pieces.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The text between the first and second ":" of a line, or none with fewer than one ":".
std::optional<std::string_view> secondPiece(std::string_view line) {
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(first + 1);
    return rest.substr(0, rest.find(':'));
}

int modelScan(const std::vector<std::string_view>& lines, const Query& q,
              std::vector<Stored>& stored) {
    int c = 0;
    int j = 0;
    for (const std::string_view line : lines) {
        for (std::size_t k = 0; k < q.keys.size(); ++k) {
            if (line.find(q.keys[k].text) == std::string_view::npos) {
                continue;
            }
            if (const auto value = secondPiece(line)) {
                stored.push_back({k, std::string(hwsummary::trimUnicodeSpace(*value)), j});
                if (q.keys[k].counted && ++c == q.groupSize) {
                    ++j;
                    c = 0;
                }
            }
            break;
        }
    }
    return j;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view listing(reinterpret_cast<const char*>(data), size);
    // The model's lines, split once for the three queries.
    const std::vector<std::string_view> lines = splitAt(listing, '\n');
    for (const Query& q : queries) {
        std::vector<Stored> stored;
        const int j = hwsummary::scanListing(
            listing, q.keys, q.groupSize, [&](std::size_t key, std::string_view value, int record) {
                // Values are views into the listing itself and never hold a line end.
                if (value.data() < listing.data() ||
                    value.data() + value.size() > listing.data() + listing.size() ||
                    value.find('\n') != std::string_view::npos) {
                    std::abort();
                }
                stored.push_back({key, std::string(value), record});
            });
        std::vector<Stored> expected;
        if (modelScan(lines, q, expected) != j || stored != expected) {
            std::abort();
        }
    }
    return 0;
}
