// Memory modules from the firmware's SMBIOS table: its Memory Device structures, or udev's
// decoded copy of them where the table may not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "memory_module.h"
#include "result.h"
#include "source_folder.h"

namespace hwsummary::standin {

// The populated Memory Devices (type 17) of an SMBIOS structure table that are memory
// modules, in table order: not ROM or Flash chips, nor devices of a Physical Memory Array
// (type 16) whose Use names another purpose than system memory (video, flash, non-volatile
// RAM, cache). A structure whose formatted part or string set runs past the table ends the
// walk, as does the end-of-table structure (type 127).
std::vector<MemoryModule> parseMemoryModules(std::span<const std::uint8_t> table);

// The length of the structure table an SMBIOS entry point announces (the maximum length
// for a 64-bit entry point); none when the entry point is not one.
std::optional<std::uint64_t> tableLengthFromEntryPoint(std::span<const std::uint8_t> entry);

// Reads sys/firmware/dmi/tables/DMI below the root folder, bounded by smbios_entry_point
// beside it. Where the table cannot be read (it is root's alone), the same modules come from
// udev's database below the root folder (memory_udev.h). No table and no copy (many virtual
// machines) give no modules; a table that cannot be read and no copy give an error that says what
// would help.
Result<std::vector<MemoryModule>> readMemoryModules(const SourceFolder& root);

std::string memoryListing(const std::vector<MemoryModule>& modules);

} // namespace hwsummary::standin
