// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "listing.h"

#include <algorithm>
#include <string_view>

namespace hwsummary::standin {

namespace {

// Appends text as a terminal may safely be shown it: each control character (C0, DEL and, in
// UTF-8, C1: U+0080 to U+009F) and each ill-formed piece of UTF-8 becomes U+FFFD, one for each
// maximal subpart of an ill-formed sequence (the bytes that could begin a well-formed one), as
// Unicode recommends. A single 0x9B, the 8-bit CSI some terminals obey, is such a piece.
// Well-formed UTF-8 passes unchanged.
void appendShown(std::string& out, std::string_view text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                out += replacement;
            } else {
                out += text[i];
            }
            ++i;
            continue;
        }
        // The length the lead byte announces (0: no lead byte), and the range of the byte
        // after it, narrowed where a wider one would give an overlong form, a surrogate or a
        // code point past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        }
        std::size_t taken = 1;
        while (taken < length && i + taken < text.size()) {
            const unsigned char next = at(i + taken);
            if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF)) {
                break;
            }
            ++taken;
        }
        const bool c1 = lead == 0xC2 && taken == 2 && at(i + 1) <= 0x9F;
        if (taken < length || length == 0 || c1) {
            out += replacement;
        } else {
            out.append(text.substr(i, taken));
        }
        i += taken;
    }
}

} // namespace

std::string formatList(const std::vector<ListObject>& objects) {
    if (objects.empty()) {
        return "";
    }
    std::vector<std::vector<std::string>> labels;
    std::size_t width = 0;
    for (const ListObject& object : objects) {
        std::vector<std::string>& shown = labels.emplace_back();
        for (const Property& property : object) {
            appendShown(shown.emplace_back(), property.first);
            width = std::max(width, shown.back().size());
        }
    }
    std::string out = "\r\n\r\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        for (std::size_t p = 0; p < objects[i].size(); ++p) {
            const std::string& label = labels[i][p];
            out += label;
            out.append(width - label.size(), ' ');
            out += " : ";
            appendShown(out, objects[i][p].second);
            out += "\r\n";
        }
    }
    out += "\r\n\r\n";
    return out;
}

} // namespace hwsummary::standin
