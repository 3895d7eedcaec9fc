// Reading the kernel's files under a root folder, so tests can point the stand-in at a
// fixture tree instead of the machine's own /proc and /sys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing.h" // for the CPU readers until they include it themselves
#include "source_folder.h"

namespace hwsummary::standin {

// The folder the kernel's files are read under: HWSUMMARY_STANDIN_ROOT when set and not
// empty, else "/". Made absolute where it exists; always ends with "/".
std::string sourceRoot();

// The target of a symbolic link with "." and ".." parts resolved against the link's own
// folder; "" when path is not a readable link.
std::string resolveLink(const std::string& path);

// Removes leading and trailing ASCII white space (what the kernel pads its fields with).
std::string_view trimSpace(std::string_view text);

// Parses an unsigned decimal number that makes up the whole (trimmed) text.
bool parseUnsigned(std::string_view text, unsigned long long& value);

// Kept for the CPU readers until they read through SourceFolder (source_folder.h), which
// these wrap; paths are taken as they stand.

// A file's whole content, and the errno value of the failure (0 on success).
struct FileText {
    std::string text;
    int error = 0;
};
// SourceFolder().readText(path).
FileText readFileText(const std::string& path);
// SourceError{error}.text().
std::string sourceErrorText(int error);
// SourceFolder().readValue(path).
std::string readAttribute(const std::string& path);
// The names in a folder, and the errno value of the failure (0 on success).
struct FolderNames {
    std::vector<std::string> names;
    int error = 0;
};
FolderNames listFolder(const std::string& path);

} // namespace hwsummary::standin
