// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// What the fuzz targets' models share: a check that ends the run as a finding, and white space
// and decimal numbers as the kernel's and udev's text formats write them. Written apart from
// the code under test, so that a fault there is not copied into the models.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace fuzz_model {

// Ends the run as a finding when `ok` is false.
inline void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// ASCII white space: the space and \t \n \v \f \r.
inline bool space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number of at most 20 digits, white space around it allowed, that fits 64 bits.
inline std::optional<std::uint64_t> decimal64(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    unsigned __int128 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > UINT64_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(value);
}

} // namespace fuzz_model
