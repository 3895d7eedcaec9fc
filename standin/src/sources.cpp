#include "sources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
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
    FileText file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            file.text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            file.error = errno;
            file.text.clear();
            break;
        }
    }
    ::close(fd);
    return file;
}

std::string readAttribute(const std::string& path) {
    // A sysfs attribute is at most a page and comes whole from the first read, so one read
    // does (a second would only confirm the end).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "";
    }
    char buffer[4096];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0) {
        return "";
    }
    std::string_view text(buffer, static_cast<std::size_t>(got));
    text = text.substr(0, text.find('\n'));
    return std::string(trimSpace(text));
}

FolderNames listFolder(const std::string& path) {
    FolderNames folder;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        folder.error = errno;
        return folder;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            folder.names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return folder;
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

std::string formatList(const std::vector<ListObject>& objects) {
    if (objects.empty()) {
        return "";
    }
    std::size_t width = 0;
    for (const ListObject& object : objects) {
        for (const Property& property : object) {
            width = std::max(width, property.first.size());
        }
    }
    std::string out = "\n\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        for (const Property& property : objects[i]) {
            out += property.first;
            out.append(width - property.first.size(), ' ');
            out += " : ";
            out += property.second;
            out += '\n';
        }
    }
    out += "\n\n";
    return out;
}

} // namespace hwsummary::standin
