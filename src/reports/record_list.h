// Per-field lists of the memory and disk queries.
#pragma once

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

} // namespace hwsummary

#include <algorithm>
#include <string>
#include <string_view>

namespace hwsummary {

// How many entries of a report can be formed: one per complete record (last index `count`),
// but never past the end of the shortest list.
template <class... Lists> int formableEntries(int count, const Lists&... lists) {
    return std::min({count + 1, static_cast<int>(lists.size())...});
}

// The entries of a summary line without the comma that ends the last one ("" stays "").
inline std::string_view withoutFinalComma(std::string_view entries) {
    return entries.empty() ? entries : entries.substr(0, entries.size() - 1);
}

// The summary line "<label>:<body>\n", or "<label>:<noneText>\n" when the body is empty
// because no record was found.
inline std::string summaryLine(const char* label, std::string_view body, const char* noneText) {
    std::string line(label);
    line += ':';
    if (body.empty()) {
        line += noneText;
    } else {
        line += body;
    }
    line += '\n';
    return line;
}

} // namespace hwsummary
