// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The texts of the summary lines: "<label>:<body>\n", built at run time from a report's
// entries, and the fixed lines a report shows when it fails, built at compile time from the
// same label and wording.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hwsummary {

// The entries of a summary line without the comma that ends the last one ("" stays "").
inline std::string_view withoutFinalComma(std::string_view entries) {
    return entries.empty() ? entries : entries.substr(0, entries.size() - 1);
}

// The summary line "<label>:<body>\n", or "<label>:<noneText>\n" when the body is empty
// because no record was found.
inline std::string summaryLine(std::string_view label, std::string_view body,
                               std::string_view noneText) {
    std::string line(label);
    line += ':';
    line += body.empty() ? noneText : body;
    line += '\n';
    return line;
}

namespace summary_detail {

// Writes `format` with each "%s" replaced by the next of `texts` to `out` (when not null) and
// returns the length of the result.
constexpr std::size_t fill(std::string_view format, std::initializer_list<std::string_view> texts,
                           char* out) {
    std::size_t length = 0;
    const std::string_view* text = texts.begin();
    for (std::size_t at = 0; at < format.size(); ++at) {
        std::string_view piece = format.substr(at, 1);
        if (format.substr(at, 2) == "%s") {
            piece = *text++;
            ++at;
        }
        for (const char c : piece) {
            if (out != nullptr) {
                out[length] = c;
            }
            ++length;
        }
    }
    return length;
}

template <const auto& format, const std::string_view&... texts> struct Filled {
    static constexpr std::size_t length = fill(format, {texts...}, nullptr);
    static constexpr std::array<char, length> chars = [] {
        std::array<char, length> out{};
        fill(format, {texts...}, out.data());
        return out;
    }();
};

} // namespace summary_detail

// The printf-style `format` (a character array or a string_view) with each "%s" replaced by
// the next of `texts`, done at compile time: a constant text that needs no memory at run time.
template <const auto& format, const std::string_view&... texts>
inline constexpr std::string_view filledFormat{
    summary_detail::Filled<format, texts...>::chars.data(),
    summary_detail::Filled<format, texts...>::length};

inline constexpr std::string_view noText = "";

// The line of a list report that found no record: "<label>:<noneText>\n".
inline constexpr char summaryLineFormat[] = "%s:%s\n";
template <const std::string_view& label, const std::string_view& noneText>
inline constexpr std::string_view noneFoundLine = filledFormat<summaryLineFormat, label, noneText>;

} // namespace hwsummary
