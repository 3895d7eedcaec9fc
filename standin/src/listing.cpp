#include "listing.h"

#include <algorithm>
#include <string_view>

namespace hwsummary::standin {

namespace {

// Appends text with each control character replaced by U+FFFD: C0 (0x00-0x1F), DEL and, in
// UTF-8, C1 (U+0080-U+009F, the bytes C2 80 to C2 9F). Other bytes pass unchanged.
void appendShown(std::string& out, std::string_view text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += replacement;
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            out += replacement;
            ++i;
        } else {
            out += text[i];
        }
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
