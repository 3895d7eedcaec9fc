// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// udev's database entry for the DMI device, as systemd's udev (248 and later) writes it after
// decoding the SMBIOS table: the file run/udev/data/+dmi:id.
#pragma once

#include <string>
#include <vector>

namespace hwsummary::standin::fixture {

// One Memory Device structure as udev decodes it: the properties it writes for the device
// numbered n (counted from 0 over the table's memory devices), without the
// "MEMORY_DEVICE_<n>_" part of their names, e.g. {"SIZE", "8589934592"}.
struct UdevMemoryDevice {
    std::vector<std::pair<std::string, std::string>> properties;
};

// The database file's content for these devices, numbered from 0 in the order given, with
// the properties udev keeps for every DMI device around them, and the properties of the
// table's array of system memory where it has one.
std::string udevDmiContent(const std::vector<UdevMemoryDevice>& devices,
                           bool systemMemoryArray = true);

// Writes that content to root + "run/udev/data/+dmi:id".
void writeUdevDmi(const std::string& root, const std::vector<UdevMemoryDevice>& devices,
                  bool systemMemoryArray = true);

// The database of the fixture machine of that kind ("server" and "laptop" have one, decoded
// from their own tables); false for a machine without one.
bool writeMachineUdevDmi(const std::string& kind, const std::string& root);

} // namespace hwsummary::standin::fixture
