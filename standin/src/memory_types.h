// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The memory types of SMBIOS Memory Device structures (type 17, its Memory Type byte), by the
// code the table gives, the name udev's decoding gives it, and the code Windows reports.
#pragma once

#include <cstdint>
#include <string_view>

namespace hwsummary::standin {

struct MemoryType {
    std::uint8_t smbiosCode;
    std::string_view udevName; // MEMORY_DEVICE_<n>_TYPE
    int windowsCode;           // Win32_PhysicalMemory's MemoryType; 0 where it reports none
    bool firmware = false;     // a ROM or Flash kind: a chip holding firmware, no module
};

// The type of an SMBIOS code or a udev name; nullptr for one the reference does not define
// (udev prints the reserved codes 0x15 to 0x17 as "Reserved", later ones as out of range).
const MemoryType* memoryTypeOfCode(std::uint8_t smbiosCode);
const MemoryType* memoryTypeOfName(std::string_view udevName);

// The Windows code for an SMBIOS type byte, and for udev's name of one: 20 DDR, 21 DDR2, 22
// DDR2 FB-DIMM, 24 DDR3, 25 FBD2, 26 DDR4; 0 for every other type, DDR5 included, as the
// Windows versions hwsummary runs on report them.
int windowsMemoryType(std::uint8_t smbiosCode);
int windowsMemoryTypeOfName(std::string_view udevName);

// Whether a device of that type is a ROM or Flash chip (ROM, Flash, EEPROM, FEPROM, EPROM),
// such as the "SYSTEM ROM" some tables list beside the DIMMs: not a memory module.
bool holdsFirmware(std::uint8_t smbiosCode);
bool holdsFirmwareOfName(std::string_view udevName);

} // namespace hwsummary::standin
