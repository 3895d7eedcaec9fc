#include "sources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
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

namespace {

// Opens a source for reading without blocking (a FIFO would hold open() until a writer came)
// and without following a final link, and accepts it only when it is a regular file. The
// descriptor, or -1 with the error.
int openSource(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = notRegularFile;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FileText readFileText(const std::string& path) {
    FileText file;
    const int fd = openSource(path, file.error);
    if (fd < 0) {
        return file;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            if (static_cast<std::size_t>(got) > maxSourceSize - file.text.size()) {
                file.error = EFBIG;
                file.text = std::string();
                break;
            }
            file.text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            file.error = errno;
            file.text = std::string();
            break;
        }
    }
    ::close(fd);
    return file;
}

std::string sourceErrorText(int error) {
    switch (error) {
    case notRegularFile:
        return "not a regular file";
    case ELOOP:
        return "a symbolic link, not the kernel's own file";
    case EFBIG:
        return "larger than the 64 MiB a source may hold";
    default:
        return std::strerror(error);
    }
}

std::string readAttribute(const std::string& path) {
    // A sysfs attribute is at most a page and comes whole from the first read, so one read
    // does (a second would only confirm the end).
    int error = 0;
    const int fd = openSource(path, error);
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
