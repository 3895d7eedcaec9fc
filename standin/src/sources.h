// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Reading the kernel's files under a root folder, so tests can point the stand-in at a
// fixture tree instead of the machine's own /proc and /sys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hwsummary::standin {

// The folder the kernel's files are read under: HWSUMMARY_STANDIN_ROOT when set and not
// empty, else "/". Made absolute where it exists; always ends with "/". The stand-in opens
// it once (a SourceFolder) and every reader reads through that.
std::string sourceRoot();

// Removes leading and trailing ASCII white space (what the kernel pads its fields with).
std::string_view trimSpace(std::string_view text);

// Parses an unsigned decimal number that makes up the whole (trimmed) text.
bool parseUnsigned(std::string_view text, unsigned long long& value);

} // namespace hwsummary::standin
