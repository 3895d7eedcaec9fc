// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Listings as Windows PowerShell's format-list writes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hwsummary::standin {

// "Label : value" lines as format-list writes them: the labels of one object padded to the
// longest label of the listing, objects separated by a blank line, two blank lines before
// the first and after the last, every line ended by CR LF as Windows PowerShell ends them.
// No objects give no output at all. A control character in a label or value (C0, DEL, or a
// C1 character in UTF-8) and every byte that is not part of well-formed UTF-8 become U+FFFD,
// so no source can break a line or reach a terminal.
using Property = std::pair<std::string, std::string>;
using ListObject = std::vector<Property>;
std::string formatList(const std::vector<ListObject>& objects);

} // namespace hwsummary::standin
