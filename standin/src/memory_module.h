// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// One memory module as both memory readers give it: from the SMBIOS table (memory_modules.h)
// and from udev's decoded copy of it (memory_udev.h).
#pragma once

#include <cstdint>
#include <optional>

namespace hwsummary::standin {

struct MemoryModule {
    std::uint64_t capacity = 0;         // bytes
    int memoryType = 0;                 // the code Windows reports (26 for DDR4, 0 unknown)
    std::optional<std::uint32_t> speed; // MT/s; none when the device does not know it
};

} // namespace hwsummary::standin
