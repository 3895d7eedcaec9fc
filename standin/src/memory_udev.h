// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Memory modules from udev's decoded copy of the SMBIOS table. systemd's udev (248 and
// later) decodes the table at boot and keeps the result, readable by every user, as
// properties of the device /sys/devices/virtual/dmi/id in its database file
// /run/udev/data/+dmi:id: one "E:KEY=VALUE" line per property, where for the n-th Memory
// Device structure of the table (counted from 0) MEMORY_DEVICE_<n>_SIZE is its size in
// bytes, MEMORY_DEVICE_<n>_SPEED_MTS its speed, MEMORY_DEVICE_<n>_TYPE its type's name and
// MEMORY_DEVICE_<n>_PRESENT=0 marks an empty slot. A key is left out when the table leaves
// its value unknown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_module.h"
#include "source_folder.h"

namespace hwsummary::standin {

// The database file, below the root folder.
constexpr const char* udevDmiDatabase = "run/udev/data/+dmi:id";

// Whether udev below the root folder decodes the table at boot: its rule for the DMI device (udev
// 248 and later, in lib/udev/rules.d or usr/lib/udev/rules.d) is installed. Then a database without
// memory properties is udev's word that the table holds neither a system memory array nor a
// memory device; without the rule it says nothing.
bool udevDecodesMemory(const SourceFolder& root);

// The populated memory modules of a database file's content, in table order: the devices
// with a known, non-zero size that are not marked empty and are not ROM or Flash chips. A
// database with memory properties but no device (udev writes MEMORY_ARRAY_* for each array of
// system memory, MEMORY_DEVICE_* for each device) gives no modules: the table has an array and
// no devices. None when the database holds no memory property at all (a udev older than 248,
// one that could not read the table, or a table with neither; see udevDecodesMemory).
std::optional<std::vector<MemoryModule>> parseUdevMemoryModules(std::string_view database);

} // namespace hwsummary::standin
