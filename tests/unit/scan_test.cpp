// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "powershell/scan.h"
#include "reports/record_list.h"

namespace hwsummary {
namespace {

struct Stored {
    std::size_t key;
    std::string value;
    int record;
    bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stored& s) {
    return out << "{" << s.key << ", \"" << s.value << "\", " << s.record << "}";
}

// Keys like the memory query's: two counted, one not, groups of two.
constexpr std::array<ScanKey, 3> keys{{{"Alpha", true}, {"Beta", true}, {"Gamma", false}}};

struct Scan {
    int j;
    std::vector<Stored> stored;
};

Scan scan(std::string_view listing) {
    Scan result{0, {}};
    result.j = scanListing(listing, keys, 2, [&](std::size_t key, std::string_view v, int rec) {
        result.stored.push_back({key, std::string(v), rec});
    });
    return result;
}

TEST(ScanListing, LinesValuesAndKeys) {
    struct Case {
        const char* name;
        std::string listing;
        std::vector<Stored> stored;
    };
    const Case cases[] = {
        {"empty listing is one empty line", "", {}},
        {"CR LF ends leave no carriage return",
         "Alpha : 1\r\nBeta : 2\r\n",
         {{0, "1", 0}, {1, "2", 0}}},
        {"last piece without a newline is a line",
         "Alpha : 1\nBeta : 2",
         {{0, "1", 0}, {1, "2", 0}}},
        {"value is cut at the second colon", "Gamma : a:b:c", {{2, "a", 0}}},
        {"value runs to the end with one colon", "Gamma:  x y ", {{2, "x y", 0}}},
        {"key inside a longer word matches", "MyAlphabet : 5", {{0, "5", 0}}},
        {"key in another case does not match", "alpha : 5\nALPHA : 6", {}},
        {"first key in test order decides", "Gamma Beta Alpha : 7", {{0, "7", 0}}},
        {"key without a colon is skipped", "Alpha 1\nBeta : 2", {{1, "2", 0}}},
        {"lines without a key change nothing", "\n\n  : x\nother : y\n", {}},
        {"empty value is stored", "Alpha :\n", {{0, "", 0}}},
        {"label spaces and Unicode spaces trimmed",
         "Gamma \xe3\x80\x80: \xc2\xa0v\xe3\x80\x80",
         {{2, "v", 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan(c.listing).stored, c.stored) << c.name;
    }
}

TEST(ScanListing, GroupsRecordsByCountedKeys) {
    // The uncounted key goes to the record in progress, before or after its counted lines.
    const Scan s = scan("Gamma : g0\nAlpha : a0\nBeta : b0\n"
                        "Alpha : a1\nGamma : g1\nBeta : b1\n"
                        "Alpha : a2\nBeta : b2\n"
                        "Alpha : a3\n");
    EXPECT_EQ(s.j, 3);
    const std::vector<Stored> expected = {
        {2, "g0", 0}, {0, "a0", 0}, {1, "b0", 0}, {0, "a1", 1}, {2, "g1", 1},
        {1, "b1", 1}, {0, "a2", 2}, {1, "b2", 2}, {0, "a3", 3},
    };
    EXPECT_EQ(s.stored, expected);
}

TEST(ScanListing, CountsAnyCountedKeysNotPairs) {
    // Counting is by lines, not by which key: a repeated key still fills the group.
    EXPECT_EQ(scan("Alpha : 1\nAlpha : 2\nAlpha : 3\n").j, 1);
    EXPECT_EQ(scan("Gamma : 1\nGamma : 2\n").j, 0);
}

// A key table whose rows are out of field order: each value must still reach its row's field,
// and only the counted rows make up a group.
struct Fields {
    std::vector<std::string> first = newRecordList<std::string>();
    std::vector<std::string> second = newRecordList<std::string>();
    std::string note;
};

constexpr std::array<KeyRow<Fields>, 3> fieldKeys{{
    {{"Gamma", false}, [](Fields& f, std::string_view v, int) { f.note.assign(v); }},
    {{"Beta", true},
     [](Fields& f, std::string_view v, int r) { storeInRecordList(f.second, r, std::string(v)); }},
    {{"Alpha", true},
     [](Fields& f, std::string_view v, int r) { storeInRecordList(f.first, r, std::string(v)); }},
}};

TEST(ScanInto, EachRowStoresWhereItSaysAndCountedRowsMakeTheGroup) {
    EXPECT_EQ(groupSizeOf(fieldKeys), 2);
    Fields f;
    const std::string listing = "Alpha : a0\nGamma : n\nBeta : b0\nBeta : b1\nAlpha : a1\n"
                                "Alpha : a2\n";
    const int j = scanInto(listing, fieldKeys, f);
    EXPECT_EQ(j, 2);
    EXPECT_EQ(f.first, (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_EQ(f.second, (std::vector<std::string>{"b0", "b1"}));
    EXPECT_EQ(f.note, "n");
}

TEST(RecordList, FirstTwoInPlaceThenAppended) {
    std::vector<int> list = newRecordList<int>();
    EXPECT_EQ(list, (std::vector<int>{0, 0}));
    storeInRecordList(list, 0, 10);
    EXPECT_EQ(list, (std::vector<int>{10, 0}));
    storeInRecordList(list, 2, 30); // a record past 1 appends, even with entry 1 still zero
    storeInRecordList(list, 1, 20);
    storeInRecordList(list, 3, 40);
    EXPECT_EQ(list, (std::vector<int>{10, 20, 30, 40}));
}

} // namespace
} // namespace hwsummary
