// Fuzzes the stand-in's format-list writer with arbitrary labels and values. Whatever the
// sources hold, the listing must keep its shape: two blank lines before and after, a blank
// line between objects, exactly one CR LF line per property with its label padded to the
// longest, and no control character (C0, DEL, or C1 in UTF-8) in any line, each one shown
// as U+FFFD while every other byte passes unchanged.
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

// The text as a terminal may be shown it: control characters replaced.
std::string shown(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            out += "\xEF\xBF\xBD";
            i += c1 ? 1 : 0;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool hasControl(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F ||
            (c == 0xC2 && i + 1 < line.size() && (line[i + 1] & 0xE0) == 0x80)) {
            return true;
        }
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
        check(!hasControl(got[i]));
        check(got[i] == expected[i]);
    }
    return 0;
}
