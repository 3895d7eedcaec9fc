// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "memory_udev.h"

#include <cstdint>
#include <map>

#include "memory_types.h"
#include "source_folder.h"
#include "sources.h"

namespace hwsummary::standin {

namespace {

// What the database says of one memory device.
struct DeviceProperties {
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> speed;
    std::string_view type;
    bool empty = false;
};

// SMBIOS handles are 16-bit, so no table holds more memory devices than this.
constexpr unsigned long long maxDeviceNumber = 0xFFFF;
// Nor any device larger than its extended size field gives: 2^31 - 1 MiB. A larger size
// marks a damaged file (and would not fit the signed 64-bit Capacity a reader takes).
constexpr unsigned long long maxDeviceSize = 0x7FFFFFFFull << 20;

// Takes one "E:MEMORY_DEVICE_<n>_<FIELD>=VALUE" line into devices; false when the line is
// no memory property at all.
bool takeProperty(std::string_view line, std::map<unsigned, DeviceProperties>& devices) {
    constexpr std::string_view prefix = "E:MEMORY_";
    if (!line.starts_with(prefix)) {
        return false;
    }
    constexpr std::string_view device = "E:MEMORY_DEVICE_";
    const std::size_t equals = line.find('=');
    const std::size_t numberEnd = line.find('_', device.size());
    unsigned long long number = 0;
    if (!line.starts_with(device) || equals == std::string_view::npos ||
        numberEnd == std::string_view::npos || numberEnd > equals ||
        !parseUnsigned(line.substr(device.size(), numberEnd - device.size()), number) ||
        number > maxDeviceNumber) {
        return true; // a memory array property, or one of a form this reader does not know
    }
    const std::string_view field = line.substr(numberEnd + 1, equals - numberEnd - 1);
    const std::string_view value = line.substr(equals + 1);
    DeviceProperties& properties = devices[static_cast<unsigned>(number)];
    unsigned long long parsed = 0;
    if (field == "SIZE") {
        properties.size.reset();
        if (parseUnsigned(value, parsed) && parsed > 0 && parsed <= maxDeviceSize) {
            properties.size = parsed;
        }
    } else if (field == "SPEED_MTS") {
        properties.speed.reset();
        if (parseUnsigned(value, parsed) && parsed > 0 && parsed <= 0xFFFFFFFFu) {
            properties.speed = static_cast<std::uint32_t>(parsed);
        }
    } else if (field == "TYPE") {
        properties.type = value;
    } else if (field == "PRESENT") {
        properties.empty = value == "0";
    }
    return true;
}

} // namespace

bool udevDecodesMemory(const SourceFolder& root) {
    // Debian and Ubuntu install udev's files under lib/udev, distributions with a merged /usr
    // layout of their own under usr/lib/udev.
    return root.exists("lib/udev/rules.d/70-memory.rules") ||
           root.exists("usr/lib/udev/rules.d/70-memory.rules");
}

std::optional<std::vector<MemoryModule>> parseUdevMemoryModules(std::string_view database) {
    std::map<unsigned, DeviceProperties> devices;
    bool anyMemory = false;
    while (!database.empty()) {
        const std::size_t end = database.find('\n');
        const std::string_view line = database.substr(0, end);
        anyMemory = takeProperty(line, devices) || anyMemory;
        database.remove_prefix(end == std::string_view::npos ? database.size() : end + 1);
    }
    if (!anyMemory) {
        return std::nullopt;
    }
    std::vector<MemoryModule> modules;
    for (const auto& [number, properties] : devices) {
        // udev keeps no link from a device to its array, and leaves out the arrays that hold
        // no system memory altogether: a ROM or Flash chip is known by its type alone.
        if (properties.empty || !properties.size || holdsFirmwareOfName(properties.type)) {
            continue;
        }
        MemoryModule module;
        module.capacity = *properties.size;
        module.memoryType = windowsMemoryTypeOfName(properties.type);
        module.speed = properties.speed;
        modules.push_back(module);
    }
    return modules;
}

} // namespace hwsummary::standin
