#include "sources.h"

#include <algorithm>
#include <cstdlib>
#include <limits.h>
#include <unistd.h>
#include <vector>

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

} // namespace hwsummary::standin
