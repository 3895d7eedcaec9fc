// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "sources.h"

#include <cstdlib>

namespace hwsummary::standin {

// Picks the root folder from the environment, falling back to the path as given when it cannot be
// resolved, and supplies the text helpers that trim a field and turn it into a number.
std::string sourceRoot() {
    const char* root = std::getenv("HWSUMMARY_STANDIN_ROOT");
    std::string path = (root != nullptr && *root != '\0') ? root : "/";
    // Absolute and without links, so that error lines name where the sources are.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    if (path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string_view trimSpace(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool parseUnsigned(std::string_view text, unsigned long long& value) {
    text = trimSpace(text);
    if (text.empty() || text.size() > 20) {
        return false;
    }
    unsigned long long result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so result cannot wrap. For 18446744073709551615 the last digit
        // 5 allows up to 1844674407370955161, which result equals; a last digit of 6 lowers that
        // bound by one and is refused.
        if (result > (~0ULL - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

} // namespace hwsummary::standin
