// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The three PowerShell command texts, passed unchanged as the argument after "-command".
#pragma once

#include <string_view>

namespace hwsummary {

inline constexpr std::string_view cpuCommand = "Get-WmiObject -Class Win32_Processor | select "
                                               "Name,NumberOfCores,NumberOfLogicalProcessors | "
                                               "format-list";
inline constexpr std::string_view memoryCommand =
    "Get-WmiObject -Class Win32_PhysicalMemory -Property Capacity,Speed,MemoryType";
inline constexpr std::string_view diskCommand =
    "Get-PhysicalDisk |select mediaType,FriendlyName,Size | format-list";

} // namespace hwsummary
