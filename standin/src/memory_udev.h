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

#include "memory_modules.h"

namespace hwsummary::standin {

// The database file under root.
std::string udevDmiDatabase(const std::string& root);

// The populated memory devices of a database file's content, in table order: those with a
// known, non-zero size that are not marked empty. None when the database holds no memory
// properties at all (a udev older than 248, or one that could not read the table).
std::optional<std::vector<MemoryModule>> parseUdevMemoryModules(std::string_view database);

} // namespace hwsummary::standin
