#include "memory_modules.h"

#include <cerrno>
#include <string_view>
#include <unordered_set>

#include "listing.h"
#include "memory_types.h"
#include "memory_udev.h"
#include "source_folder.h"
#include "sources.h"

namespace hwsummary::standin {

namespace {

constexpr std::uint8_t memoryArrayType = 16;
constexpr std::uint8_t memoryDeviceType = 17;
constexpr std::uint8_t endOfTableType = 127;

// Offsets within a Physical Memory Array structure: what its devices are used for.
constexpr std::size_t arrayUseOffset = 0x05;
// The Use values that name another purpose than system memory: video memory, flash memory,
// non-volatile RAM, cache memory. "Other" and "Unknown" (and values out of the reference's
// range) tell nothing, so the devices of such arrays stay modules.
constexpr std::uint8_t firstOtherUse = 0x04;
constexpr std::uint8_t lastOtherUse = 0x07;

// Offsets within a Memory Device structure.
constexpr std::size_t arrayHandleOffset = 0x04;
constexpr std::size_t sizeOffset = 0x0C;
constexpr std::size_t memoryTypeOffset = 0x12;
constexpr std::size_t speedOffset = 0x15;
constexpr std::size_t extendedSizeOffset = 0x1C;
constexpr std::size_t extendedSpeedOffset = 0x54;

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t dword(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(word(bytes, at)) |
           (static_cast<std::uint32_t>(word(bytes, at + 2)) << 16);
}

// The module's size in bytes; none when the slot is empty or the size unknown.
std::optional<std::uint64_t> moduleCapacity(std::span<const std::uint8_t> device) {
    if (device.size() < sizeOffset + 2) {
        return std::nullopt;
    }
    const std::uint16_t size = word(device, sizeOffset);
    constexpr std::uint64_t kb = 1024;
    constexpr std::uint64_t mb = kb * kb;
    if (size == 0 || size == 0xFFFF) {
        return std::nullopt;
    }
    if (size == 0x7FFF && device.size() >= extendedSizeOffset + 4) {
        // 32 GB or more: the extended size, in MB, in bits 0 to 30.
        const std::uint32_t extended = dword(device, extendedSizeOffset) & 0x7FFFFFFFu;
        if (extended == 0) {
            return std::nullopt;
        }
        return extended * mb;
    }
    // Bit 15 set: the size is in KB, else in MB. Zero KB is an empty slot too.
    if (size == 0x8000) {
        return std::nullopt;
    }
    return (size & 0x8000) ? (size & 0x7FFFu) * kb : size * mb;
}

std::optional<std::uint32_t> moduleSpeed(std::span<const std::uint8_t> device) {
    if (device.size() < speedOffset + 2) {
        return std::nullopt;
    }
    const std::uint16_t speed = word(device, speedOffset);
    if (speed == 0) {
        return std::nullopt;
    }
    if (speed != 0xFFFF) {
        return speed;
    }
    // 65535 MT/s or more: the extended speed, in bits 0 to 30.
    if (device.size() < extendedSpeedOffset + 4) {
        return std::nullopt;
    }
    const std::uint32_t extended = dword(device, extendedSpeedOffset) & 0x7FFFFFFFu;
    if (extended == 0) {
        return std::nullopt;
    }
    return extended;
}

} // namespace

std::vector<MemoryModule> parseMemoryModules(std::span<const std::uint8_t> table) {
    // The formatted parts of the table's structures, in table order, up to the end.
    std::vector<std::span<const std::uint8_t>> structures;
    std::size_t at = 0;
    // Each structure: a 4-byte header (type, length of the formatted part, handle), the
    // formatted part, then a string set ended by two zero bytes.
    while (table.size() - at >= 4) {
        const std::uint8_t type = table[at];
        const std::size_t length = table[at + 1];
        if (length < 4 || length > table.size() - at) {
            break;
        }
        std::size_t end = at + length;
        bool ended = false;
        for (; end + 1 < table.size(); ++end) {
            if (table[end] == 0 && table[end + 1] == 0) {
                ended = true;
                break;
            }
        }
        if (!ended || type == endOfTableType) {
            break;
        }
        structures.push_back(table.subspan(at, length));
        at = end + 2;
    }
    // The handles of the memory arrays used for something else than system memory (an array
    // may come after its devices).
    std::unordered_set<std::uint16_t> otherUse;
    for (const std::span<const std::uint8_t> s : structures) {
        if (s[0] == memoryArrayType && s.size() > arrayUseOffset &&
            s[arrayUseOffset] >= firstOtherUse && s[arrayUseOffset] <= lastOtherUse) {
            otherUse.insert(word(s, 2));
        }
    }
    std::vector<MemoryModule> modules;
    for (const std::span<const std::uint8_t> device : structures) {
        if (device[0] != memoryDeviceType) {
            continue;
        }
        // A ROM or Flash chip (the firmware's own, listed beside the DIMMs), or a device of
        // an array of video, flash or cache memory, is no memory module.
        const std::uint8_t code = device.size() > memoryTypeOffset ? device[memoryTypeOffset] : 0;
        if (holdsFirmware(code) || (device.size() >= arrayHandleOffset + 2 &&
                                    otherUse.count(word(device, arrayHandleOffset)) != 0)) {
            continue;
        }
        if (const std::optional<std::uint64_t> capacity = moduleCapacity(device)) {
            MemoryModule module;
            module.capacity = *capacity;
            module.memoryType = windowsMemoryType(code);
            module.speed = moduleSpeed(device);
            modules.push_back(module);
        }
    }
    return modules;
}

std::optional<std::uint64_t> tableLengthFromEntryPoint(std::span<const std::uint8_t> entry) {
    // Each kind of entry point by its anchor string, long enough to hold its length field.
    const std::string_view text(reinterpret_cast<const char*>(entry.data()), entry.size());
    if (text.starts_with("_SM3_") && entry.size() >= 0x10) {
        return dword(entry, 0x0C);
    }
    if (text.starts_with("_SM_") && entry.size() >= 0x18) {
        return word(entry, 0x16);
    }
    if (text.starts_with("_DMI_") && entry.size() >= 0x08) {
        return word(entry, 0x06);
    }
    return std::nullopt;
}

namespace {

// The modules of a table read whole, bounded by the length its entry point announces.
std::vector<MemoryModule> tableModules(const std::string& text, const SourceFolder& folder) {
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                        text.size());
    if (const SourceResult<std::string> entry = folder.readText("smbios_entry_point")) {
        const std::optional<std::uint64_t> length = tableLengthFromEntryPoint(
            {reinterpret_cast<const std::uint8_t*>(entry->data()), entry->size()});
        if (length && *length < bytes.size()) {
            bytes = bytes.first(static_cast<std::size_t>(*length));
        }
    }
    return parseMemoryModules(bytes);
}

// Why neither the table nor udev's copy of it gave the modules, and what would help.
std::string unreadableError(const std::string& tablePath, const SourceError& tableError,
                            const std::string& databasePath,
                            const std::optional<SourceError>& databaseError) {
    std::string error = "cannot read the SMBIOS table " + tablePath + " (" + tableError.text() +
                        "), and udev's decoded copy " + databasePath + " " +
                        (!databaseError ? std::string("holds no memory devices")
                                        : "cannot be read (" + databaseError->text() + ")");
    if (tableError.code == EACCES || tableError.code == EPERM) {
        error += ": memory modules can only be read as root, or where systemd's udev (248 or "
                 "later) has decoded the table";
    }
    return error;
}

} // namespace

Result<std::vector<MemoryModule>> readMemoryModules(const SourceFolder& root) {
    const SourceFolder tables(root, "sys/firmware/dmi/tables/");
    const SourceResult<std::string> table = tables.readText("DMI");
    if (table) {
        return tableModules(*table, tables);
    }
    // Only root may read the table; udev keeps what it holds for everyone.
    const SourceResult<std::string> database = root.readText(udevDmiDatabase);
    if (database) {
        if (std::optional<std::vector<MemoryModule>> modules = parseUdevMemoryModules(*database)) {
            return std::move(*modules);
        }
        // No memory property at all. Where udev's decoder runs at boot, that is its answer
        // for a table with no system memory array and no memory device (a Hyper-V guest's):
        // no modules, as root reads from the table itself.
        if (udevDecodesMemory(root)) {
            return std::vector<MemoryModule>{};
        }
    }
    // No table at all (many virtual machines): no modules.
    if (table.error().missing()) {
        return std::vector<MemoryModule>{};
    }
    return fail(
        unreadableError(tables.path() + "DMI", table.error(), root.path() + udevDmiDatabase,
                        database ? std::nullopt : std::optional<SourceError>(database.error())));
}

std::string memoryListing(const std::vector<MemoryModule>& modules) {
    std::vector<ListObject> objects;
    objects.reserve(modules.size());
    for (const MemoryModule& module : modules) {
        // The system properties Windows lists with every WMI object, then the three asked
        // for in its own order.
        objects.push_back({
            {"__GENUS", "2"},
            {"__CLASS", "Win32_PhysicalMemory"},
            {"__SUPERCLASS", ""},
            {"__DYNASTY", ""},
            {"__RELPATH", ""},
            {"__PROPERTY_COUNT", "3"},
            {"__DERIVATION", "{}"},
            {"__SERVER", ""},
            {"__NAMESPACE", ""},
            {"__PATH", ""},
            {"Capacity", std::to_string(module.capacity)},
            {"MemoryType", std::to_string(module.memoryType)},
            {"Speed", module.speed ? std::to_string(*module.speed) : ""},
            {"PSComputerName", ""},
        });
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
