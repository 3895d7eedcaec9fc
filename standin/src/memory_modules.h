// Memory modules from the firmware's SMBIOS table: its Memory Device structures, or udev's
// decoded copy of them where the table may not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "result.h"

namespace hwsummary::standin {

struct MemoryModule {
    std::uint64_t capacity = 0;         // bytes
    int memoryType = 0;                 // the code Windows reports (26 for DDR4, 0 unknown)
    std::optional<std::uint32_t> speed; // MT/s; none when the device does not know it
};

// The populated Memory Devices (type 17) of an SMBIOS structure table, in table order. A
// structure whose formatted part or string set runs past the table ends the walk, as does
// the end-of-table structure (type 127).
std::vector<MemoryModule> parseMemoryModules(std::span<const std::uint8_t> table);

// The length of the structure table an SMBIOS entry point announces (the maximum length
// for a 64-bit entry point); none when the entry point is not one.
std::optional<std::uint64_t> tableLengthFromEntryPoint(std::span<const std::uint8_t> entry);

// Reads root/sys/firmware/dmi/tables/DMI, bounded by smbios_entry_point beside it. Where the
// table cannot be read (it is root's alone), the same modules come from udev's database
// under root (memory_udev.h). No table and no copy (many virtual machines) give no modules;
// a table that cannot be read and no copy give an error that says what would help.
Result<std::vector<MemoryModule>> readMemoryModules(const std::string& root);

std::string memoryListing(const std::vector<MemoryModule>& modules);

} // namespace hwsummary::standin
