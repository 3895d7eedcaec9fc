// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes the stand-in's reader of udev's database file for the DMI device on arbitrary text.
// A plain model of the file's rules gives the memory modules the reader must find: one
// "E:MEMORY_DEVICE_<n>_<FIELD>=VALUE" line per property, the last line of a key wins, and
// a device counts when it has a non-zero size that a table can give, is not marked empty and
// is no ROM or Flash chip. The listing the stand-in writes for them must then scan back,
// through the tool's memory query, to the same modules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_model.h"
#include "memory_modules.h"
#include "memory_udev.h"
#include "reports/memory.h"

namespace {

using fuzz_model::check;
using fuzz_model::trimmed;

struct Device {
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> speed;
    std::string type;
    bool empty = false;
};

int typeCode(const std::string& name) {
    static const std::map<std::string, int> codes = {
        {"DDR", 20}, {"DDR2", 21}, {"DDR2 FB-DIMM", 22}, {"DDR3", 24}, {"FBD2", 25}, {"DDR4", 26},
    };
    const auto found = codes.find(name);
    return found == codes.end() ? 0 : found->second;
}

// The modules the database describes, or none when it has no "E:MEMORY_" line at all.
std::optional<std::vector<hwsummary::standin::MemoryModule>> model(std::string_view text) {
    std::map<std::uint64_t, Device> devices;
    bool anyMemory = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        anyMemory = anyMemory || line.starts_with("E:MEMORY_");
        constexpr std::string_view prefix = "E:MEMORY_DEVICE_";
        const std::size_t equals = line.find('=');
        if (!line.starts_with(prefix) || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(prefix.size(), equals - prefix.size());
        const std::size_t underscore = key.find('_');
        const auto n = fuzz_model::decimal64(key.substr(0, underscore));
        if (underscore == std::string_view::npos || !n || *n > 0xFFFF) {
            continue;
        }
        const std::string_view field = key.substr(underscore + 1);
        const std::string_view value = line.substr(equals + 1);
        Device& d = devices[*n];
        if (field == "SIZE") {
            d.size = fuzz_model::decimal64(value);
        } else if (field == "SPEED_MTS") {
            d.speed = fuzz_model::decimal64(value);
        } else if (field == "TYPE") {
            d.type = value;
        } else if (field == "PRESENT") {
            d.empty = value == "0";
        }
    }
    if (!anyMemory) {
        return std::nullopt;
    }
    std::vector<hwsummary::standin::MemoryModule> modules;
    for (const auto& [n, d] : devices) {
        // No SMBIOS table gives a device more than 2^31 - 1 MiB (its extended size field).
        if (d.empty || !d.size || *d.size == 0 || *d.size > (0x7FFFFFFFull << 20)) {
            continue;
        }
        // ROM and Flash chips hold firmware: no memory modules.
        static const std::set<std::string> chips = {"ROM", "Flash", "EEPROM", "FEPROM", "EPROM"};
        if (chips.count(d.type) != 0) {
            continue;
        }
        auto& m = modules.emplace_back();
        m.capacity = *d.size;
        m.memoryType = typeCode(d.type);
        if (d.speed && *d.speed > 0 && *d.speed <= 0xFFFFFFFFu) {
            m.speed = static_cast<std::uint32_t>(*d.speed);
        }
    }
    return modules;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace standin = hwsummary::standin;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto found = standin::parseUdevMemoryModules(text);
    const auto expected = model(text);
    check(found.has_value() == expected.has_value());
    if (!found) {
        return 0;
    }
    check(found->size() == expected->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        const standin::MemoryModule& m = (*found)[i];
        const standin::MemoryModule& e = (*expected)[i];
        check(m.capacity == e.capacity && m.memoryType == e.memoryType && m.speed == e.speed);
    }

    const hwsummary::MemoryLists lists =
        hwsummary::scanMemoryListing(standin::memoryListing(*found));
    check(lists.mCount == static_cast<int>(found->size()) - 1);
    for (std::size_t i = 0; i < found->size(); ++i) {
        const standin::MemoryModule& m = (*found)[i];
        check(lists.Capacity[i] == static_cast<std::int64_t>(m.capacity >> 30));
        check(lists.Speed[i] == (m.speed ? std::to_string(*m.speed) : ""));
        check(lists.MemoryType[i] == hwsummary::memoryTypeName(std::to_string(m.memoryType)));
    }
    return 0;
}
