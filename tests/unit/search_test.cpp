// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The fast key search and the listing scan built on it must give exactly what the plain forms
// give: findAnyText the least of std::string_view::find over the keys, scanListing the calls
// of scanListingLineByLine.
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "powershell/find_any.h"
#include "powershell/scan.h"
#include "reports/memory.h"

namespace hwsummary {
namespace {

std::size_t plainFindAny(std::string_view text, const std::vector<std::string_view>& keys,
                         std::size_t from) {
    std::size_t best = std::string_view::npos;
    for (const std::string_view key : keys) {
        best = std::min(best, text.find(key, from));
    }
    return best;
}

TEST(FindAnyText, AgreesWithFindAtBlockEdgesAndTheEnd) {
    const std::vector<std::string_view> keys = {"Speed", "Capacity", "MemoryType"};
    // A key at every offset around the 16- and 32-byte steps and the end of the text, in texts
    // of every length, searched from every start.
    for (std::size_t length = 0; length <= 90; ++length) {
        for (const std::string_view key : keys) {
            for (std::size_t at = 0; at + key.size() <= length; at += 7) {
                std::string text(length, 'x');
                text.replace(at, key.size(), key);
                for (std::size_t from = 0; from <= length + 1; ++from) {
                    ASSERT_EQ(findAnyText(text, keys, from), plainFindAny(text, keys, from))
                        << "key " << key << " at " << at << " in " << length << " from " << from;
                }
            }
        }
    }
}

TEST(FindAnyText, NearMissesOverlapsAndOddKeys) {
    struct Case {
        std::string text;
        std::vector<std::string_view> keys;
    };
    const std::string pad(40, '.');
    const Case cases[] = {
        {pad + "Spe_d Speed", {"Speed"}},    // first and last bytes match, middle not
        {pad + "SSpeedd", {"Speed"}},        // overlapping candidates
        {pad + "aaaab", {"aab", "ab"}},      // overlapping keys; the earlier start wins
        {pad + "ab" + pad, {"b", "a"}},      // one-byte keys
        {pad + "MemoryTyp", {"MemoryType"}}, // cut off by the end of the text
        {pad + "x", {"", "x"}},              // an empty key is found at once
        {"", {"a"}},                         // nothing to search
        {pad + pad + "zz", {"a", "b", "c", "d", "e", "f", "g", "h", "zz"}}, // more than 8 keys
        {pad + "\xe3\x80\x80key\xff", {"\xe3\x80\x80k", "y\xff"}},          // bytes past 0x7F
    };
    for (const Case& c : cases) {
        for (std::size_t from = 0; from <= c.text.size() + 1; ++from) {
            EXPECT_EQ(findAnyText(c.text, c.keys, from), plainFindAny(c.text, c.keys, from))
                << c.text << " from " << from;
        }
    }
    EXPECT_EQ(findAnyText("abc", {}, 0), std::string_view::npos);
}

struct Stored {
    std::size_t key;
    std::string value;
    int record;
    bool operator==(const Stored&) const = default;
};

template <class Scan>
std::pair<int, std::vector<Stored>> run(Scan scan, std::string_view listing,
                                        std::span<const ScanKey> keys, int groupSize) {
    std::vector<Stored> stored;
    const int j = scan(listing, keys, groupSize, [&](std::size_t k, std::string_view v, int r) {
        stored.push_back({k, std::string(v), r});
    });
    return {j, std::move(stored)};
}

TEST(ScanListing, SearchGivesTheSameCallsAsLineByLine) {
    // Random listings built from pieces that meet every rule: keys inside words, keys in one
    // line together, lines without a colon, CR LF ends, a last line without a newline.
    const std::array<ScanKey, 3> keys = scanKeysOf(memoryKeys);
    const std::string_view pieces[] = {
        "Capacity",     "Speed",   "MemoryType", "Capacit",       "peed", "Memory",
        " : ",          ":",       "\n",         "\r\n",          "  ",   "8589934592",
        "\xe3\x80\x80", "__GENUS", "x",          "CapacitySpeed",
    };
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 200);
    const auto lineByLine = [](std::string_view l, std::span<const ScanKey> k, int g, auto&& s) {
        return scanListingLineByLine(l, k, g, s);
    };
    const auto searched = [](std::string_view l, std::span<const ScanKey> k, int g, auto&& s) {
        return scanListing(l, k, g, s);
    };
    for (int round = 0; round < 2000; ++round) {
        std::string listing;
        for (int n = length(random); n > 0; --n) {
            listing += pieces[pick(random)];
        }
        for (const int groupSize : {1, 2, 3}) {
            ASSERT_EQ(run(searched, listing, keys, groupSize),
                      run(lineByLine, listing, keys, groupSize))
                << "listing: " << listing;
        }
    }
}

TEST(ScanListing, KeysTheSearchCannotTakeScanLineByLine) {
    // An empty key matches every line, even an empty one; a key holding "\n" matches none.
    static constexpr ScanKey emptyKey[] = {{"", true}};
    const auto [j, stored] =
        run([](auto l, auto k, int g, auto&& s) { return scanListing(l, k, g, s); }, ":a\n\n:b",
            emptyKey, 1);
    EXPECT_EQ(j, 2);
    EXPECT_EQ(stored, (std::vector<Stored>{{0, "a", 0}, {0, "b", 1}}));

    static constexpr ScanKey newlineKey[] = {{"a\nb", true}, {"b", true}};
    const auto [j2, stored2] =
        run([](auto l, auto k, int g, auto&& s) { return scanListing(l, k, g, s); }, "a\nb: 1",
            newlineKey, 1);
    EXPECT_EQ(j2, 1);
    EXPECT_EQ(stored2, (std::vector<Stored>{{1, "1", 0}}));
}

} // namespace
} // namespace hwsummary
