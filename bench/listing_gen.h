// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Generated memory listings of a chosen size, laid out like PowerShell's default object
// listing: the WMI system properties, then Capacity, MemoryType and Speed, a blank line between
// modules.
#pragma once

#include <cstddef>
#include <string>

namespace hwsummary::bench {

// A listing exactly `bytes` long; the last module record is cut where the size is reached.
std::string memoryListing(std::size_t bytes);

} // namespace hwsummary::bench
