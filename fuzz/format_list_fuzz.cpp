// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes the stand-in's format-list writer with arbitrary labels and values. Whatever the
// sources hold, the listing must keep its shape: two blank lines before and after, a blank
// line between objects, exactly one CR LF line per property with its label padded to the
// longest, and no control character (C0, DEL, or C1 in UTF-8) and nothing but well-formed
// UTF-8 in any line: each control character and each maximal subpart of an ill-formed
// sequence shown as U+FFFD, while well-formed text passes unchanged. The model decodes code
// points, rather than checking byte ranges as the writer does.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_model.h"
#include "listing.h"

namespace {

using fuzz_model::check;

// The code point a well-formed UTF-8 sequence of n bytes at the start of text encodes; -1
// when those bytes are not one (a missing or wrong continuation, an overlong form, a surrogate,
// past U+10FFFF).
long decode(std::string_view text, std::size_t n) {
    static constexpr unsigned long leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (n < 1 || n > 4 || text.size() < n) {
        return -1;
    }
    unsigned long value = static_cast<unsigned char>(text[0]) & leadMask[n];
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if ((c & 0xC0) != 0x80) {
            return -1;
        }
        value = (value << 6) | (c & 0x3F);
    }
    if (value < smallest[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return -1;
    }
    return static_cast<long>(value);
}

// The length a lead byte announces; 0 for a byte that starts no sequence.
std::size_t announced(unsigned char c) {
    return c < 0x80             ? 1
           : (c & 0xE0) == 0xC0 ? 2
           : (c & 0xF0) == 0xE0 ? 3
           : (c & 0xF8) == 0xF0 ? 4
                                : 0;
}

// Whether the k bytes at the start of text can begin a well-formed sequence of n bytes: they
// can when completing them with continuation bytes gives one.
bool beginsSequence(std::string_view text, std::size_t k, std::size_t n) {
    std::string completed(text.substr(0, k));
    completed.append(n - k, static_cast<char>(0x80));
    if (decode(completed, n) >= 0) {
        return true;
    }
    completed.replace(k, n - k, n - k, static_cast<char>(0xBF));
    return decode(completed, n) >= 0;
}

// The text as a terminal may be shown it: control characters and each maximal subpart of
// ill-formed UTF-8 replaced by U+FFFD.
std::string shown(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t n = announced(static_cast<unsigned char>(text[0]));
        const long code = decode(text, n);
        if (code >= 0) {
            const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
            out += control ? std::string("\xEF\xBF\xBD") : std::string(text.substr(0, n));
            text.remove_prefix(n);
            continue;
        }
        std::size_t k = 1;
        while (n > 0 && k + 1 < n && k + 1 <= text.size() && beginsSequence(text, k + 1, n)) {
            ++k;
        }
        out += "\xEF\xBF\xBD";
        text.remove_prefix(k);
    }
    return out;
}

// A control character, or a piece that is not well-formed UTF-8.
bool hasControlOrIllFormed(std::string_view line) {
    while (!line.empty()) {
        const std::size_t n = announced(static_cast<unsigned char>(line[0]));
        const long code = decode(line, n);
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            return true;
        }
        line.remove_prefix(n);
    }
    return false;
}

// The lines of out, each of which must end with CR LF.
std::vector<std::string_view> lines(std::string_view out) {
    std::vector<std::string_view> found;
    while (!out.empty()) {
        const std::size_t end = out.find("\r\n");
        check(end != std::string_view::npos);
        found.push_back(out.substr(0, end));
        out.remove_prefix(end + 2);
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace standin = hwsummary::standin;
    FuzzedDataProvider input(data, size);
    std::vector<standin::ListObject> objects(input.ConsumeIntegralInRange<std::size_t>(0, 4));
    std::size_t width = 0;
    for (standin::ListObject& object : objects) {
        object.resize(input.ConsumeIntegralInRange<std::size_t>(0, 5));
        for (standin::Property& property : object) {
            property.first = input.ConsumeRandomLengthString(64);
            property.second = input.ConsumeRandomLengthString(256);
            width = std::max(width, shown(property.first).size());
        }
    }
    const std::string out = standin::formatList(objects);
    if (objects.empty()) {
        check(out.empty());
        return 0;
    }

    std::vector<std::string> expected = {"", ""};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            expected.emplace_back();
        }
        for (const standin::Property& property : objects[i]) {
            std::string line = shown(property.first);
            line.resize(width, ' ');
            expected.push_back(line + " : " + shown(property.second));
        }
    }
    expected.insert(expected.end(), {"", ""});

    const std::vector<std::string_view> got = lines(out);
    check(got.size() == expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        check(!hasControlOrIllFormed(got[i]));
        check(got[i] == expected[i]);
    }
    return 0;
}
