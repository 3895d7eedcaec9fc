// Reading the kernel's files under a root folder, so tests can point the stand-in at a
// fixture tree instead of the machine's own /proc and /sys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hwsummary::standin {

// The folder the kernel's files are read under: HWSUMMARY_STANDIN_ROOT when set and not
// empty, else "/". Made absolute where it exists; always ends with "/".
std::string sourceRoot();

// A file's whole content, and the errno value of the failure (0 on success).
struct FileText {
    std::string text;
    int error = 0;
};

// Reads a whole file. sysfs files report a size of 4096 or 0 whatever they hold, so this
// reads until end of file rather than trusting the size.
FileText readFileText(const std::string& path);

// The first line of a sysfs attribute (or any file of at most 4096 bytes) with surrounding
// white space removed; "" when unreadable.
std::string readAttribute(const std::string& path);

// The names in a folder (without "." and ".."), in no particular order, and the errno
// value of the failure (0 on success).
struct FolderNames {
    std::vector<std::string> names;
    int error = 0;
};
FolderNames listFolder(const std::string& path);

// The target of a symbolic link with "." and ".." parts resolved against the link's own
// folder; "" when path is not a readable link.
std::string resolveLink(const std::string& path);

// Removes leading and trailing ASCII white space (what the kernel pads its fields with).
std::string_view trimSpace(std::string_view text);

// Parses an unsigned decimal number that makes up the whole (trimmed) text.
bool parseUnsigned(std::string_view text, unsigned long long& value);

// "Label : value" lines as format-list writes them: the labels of one object padded to the
// longest label of the listing, objects separated by a blank line, two blank lines before
// the first and after the last. No objects give no output at all.
using Property = std::pair<std::string, std::string>;
using ListObject = std::vector<Property>;
std::string formatList(const std::vector<ListObject>& objects);

} // namespace hwsummary::standin
