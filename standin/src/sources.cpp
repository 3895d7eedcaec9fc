#include "sources.h"

#include <algorithm>
#include <cstdlib>
#include <limits.h>
#include <unistd.h>

namespace hwsummary::standin {

std::string sourceRoot() {
    const char* root = std::getenv("HWSUMMARY_STANDIN_ROOT");
    std::string path = (root != nullptr && *root != '\0') ? root : "/";
    // Absolute and without links, so the devices' link targets compare with it.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    if (path.back() != '/') {
        path += '/';
    }
    return path;
}

FileText readFileText(const std::string& path) {
    SourceResult<std::string> text = SourceFolder().readText(path);
    if (!text) {
        return {"", text.error().code};
    }
    return {std::move(*text), 0};
}

std::string sourceErrorText(int error) {
    return SourceError{error}.text();
}

std::string readAttribute(const std::string& path) {
    return SourceFolder().readValue(path);
}

FolderNames listFolder(const std::string& path) {
    SourceResult<std::vector<std::string>> names = SourceFolder().list(path);
    if (!names) {
        return {{}, names.error().code};
    }
    return {std::move(*names), 0};
}

std::string resolveLink(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        return "";
    }
    std::string_view link(target, static_cast<std::size_t>(length));
    std::vector<std::string_view> parts;
    std::string_view base = path;
    if (link.front() != '/') {
        base = base.substr(0, base.rfind('/'));
    } else {
        base = "";
    }
    auto addParts = [&parts](std::string_view text) {
        while (!text.empty()) {
            const std::size_t slash = text.find('/');
            const std::string_view part = text.substr(0, slash);
            if (part == "..") {
                if (!parts.empty()) {
                    parts.pop_back();
                }
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            if (slash == std::string_view::npos) {
                break;
            }
            text.remove_prefix(slash + 1);
        }
    };
    addParts(base);
    addParts(link);
    std::string resolved;
    for (const std::string_view part : parts) {
        resolved += '/';
        resolved += part;
    }
    return resolved.empty() ? "/" : resolved;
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
        if (result > (~0ULL - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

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
