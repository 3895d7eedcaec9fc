// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The per-field lists of the memory and disk queries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace hwsummary {

// A list starts with two zero entries. A value for record 0 or 1 replaces the zero entry at
// that index; a value for a later record is appended to the end of the list.
template <class T> std::vector<T> newRecordList() {
    return std::vector<T>(2);
}

template <class T> void storeInRecordList(std::vector<T>& list, int record, T value) {
    if (record < 2) {
        list[static_cast<std::size_t>(record)] = std::move(value);
    } else {
        list.push_back(std::move(value));
    }
}

// How many entries of a report can be formed: one per complete record (last index `count`),
// but never past the end of the shortest list.
template <class... Lists> int formableEntries(int count, const Lists&... lists) {
    return std::min({count + 1, static_cast<int>(lists.size())...});
}

} // namespace hwsummary
