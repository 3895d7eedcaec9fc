// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Memory modules from udev's decoded copy of the SMBIOS table, for users who may not read the
// table itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "answer.h"
#include "fixture_tree.h"
#include "memory_modules.h"
#include "memory_udev.h"
#include "powershell/commands.h"
#include "udev_fixture.h"

namespace hwsummary::standin {
namespace {

using fixture::MemoryDevice;
using fixture::UdevMemoryDevice;

// capacity, Windows type code, speed (0 for none)
using Summary = std::vector<std::tuple<std::uint64_t, int, std::uint32_t>>;

Summary summarise(const std::vector<MemoryModule>& modules) {
    Summary out;
    for (const MemoryModule& m : modules) {
        out.emplace_back(m.capacity, m.memoryType, m.speed.value_or(0));
    }
    return out;
}

// One Memory Device structure and the properties udev decodes from it.
struct DeviceRow {
    MemoryDevice smbios;
    UdevMemoryDevice udev;
};

TEST(UdevMemory, SameModulesInTheSameOrderAsTheTable) {
    auto smbios = [](std::uint16_t size, std::uint8_t type, std::uint16_t speed) {
        MemoryDevice d{};
        d.size = size;
        d.smbiosType = type;
        d.speed = speed;
        return d;
    };
    MemoryDevice big = smbios(0x7FFF, 0x22, 0xFFFF); // 64 GB DDR5 in the extended fields
    big.extendedSize = 65536;
    big.extendedSpeed = 70000;
    big.length = 0x5C;
    const DeviceRow rows[] = {
        {smbios(8192, 0x1A, 3200),
         {{{"SIZE", "8589934592"}, {"TYPE", "DDR4"}, {"SPEED_MTS", "3200"}}}},
        {smbios(0, 0x02, 0), {{{"PRESENT", "0"}, {"TYPE", "Unknown"}}}},
        {smbios(0x8000 | 512, 0x18, 1600),
         {{{"SIZE", "524288"}, {"TYPE", "DDR3"}, {"SPEED_MTS", "1600"}}}},
        {smbios(0xFFFF, 0x1A, 2400), {{{"TYPE", "DDR4"}, {"SPEED_MTS", "2400"}}}}, // size unknown
        {big, {{{"SIZE", "68719476736"}, {"TYPE", "DDR5"}, {"SPEED_MTS", "70000"}}}},
        {smbios(2048, 0x14, 0), {{{"SIZE", "2147483648"}, {"TYPE", "DDR2 FB-DIMM"}}}},
        {smbios(4096, 0x19, 667),
         {{{"SIZE", "4294967296"}, {"TYPE", "FBD2"}, {"SPEED_MTS", "667"}}}},
        {smbios(1024, 0x12, 400),
         {{{"SIZE", "1073741824"}, {"TYPE", "DDR"}, {"SPEED_MTS", "400"}}}},
        {smbios(1024, 0x13, 800),
         {{{"SIZE", "1073741824"}, {"TYPE", "DDR2"}, {"SPEED_MTS", "800"}}}},
        {smbios(4096, 0x1E, 4266),
         {{{"SIZE", "4294967296"}, {"TYPE", "LPDDR4"}, {"SPEED_MTS", "4266"}}}},
        {smbios(1024, 0x01, 0), {{{"SIZE", "1073741824"}, {"TYPE", "Other"}}}},
        // Devices 11 and 12 come after device 2: in number order, not in the order of the text.
        {smbios(16384, 0x1A, 2933),
         {{{"SIZE", "17179869184"}, {"TYPE", "DDR4"}, {"SPEED_MTS", "2933"}}}},
        {smbios(0x7FFF, 0x1A, 3200),
         {{{"SIZE", "34359738368"}, {"TYPE", "DDR4"}, {"SPEED_MTS", "3200"}}}},
    };
    std::vector<fixture::Structure> structures;
    std::vector<UdevMemoryDevice> decoded;
    for (const DeviceRow& row : rows) {
        MemoryDevice device = row.smbios;
        if (device.size == 0x7FFF && device.extendedSize == 0) {
            device.extendedSize = 32768;
        }
        structures.push_back(fixture::memoryDevice(device, 0x1100));
        decoded.push_back(row.udev);
    }
    const Summary table = summarise(parseMemoryModules(fixture::table(structures)).value());
    ASSERT_EQ(table.size(), 11u);

    fixture::TempFolder root; // udev's copy alone: no table
    fixture::writeUdevDmi(root.path(), decoded);
    const Result<std::vector<MemoryModule>> udev = readMemoryModules(SourceFolder(root.path()));
    ASSERT_TRUE(udev.ok()) << udev.error();
    EXPECT_EQ(summarise(*udev), table);
}

TEST(UdevMemory, WhatTheDatabaseHolds) {
    const std::string head = "I:2010156\nE:MODALIAS=dmi:bvnVendor:\n";
    const struct {
        const char* what;
        std::string database;
        std::optional<Summary> modules;
    } cases[] = {
        {"empty", "", std::nullopt},
        {"a udev older than 248: no memory properties", head + "G:systemd\n", std::nullopt},
        // udev counts the devices only where there is one.
        {"an array of system memory and no device",
         head +
             "E:MEMORY_ARRAY_LOCATION=System Board Or Motherboard\nE:MEMORY_ARRAY_EC_TYPE=None\n",
         Summary{}},
        {"sizes of zero, not numbers or out of range",
         head + "E:MEMORY_DEVICE_0_SIZE=0\nE:MEMORY_DEVICE_1_SIZE=8 GB\n"
                "E:MEMORY_DEVICE_2_SIZE=-1\nE:MEMORY_DEVICE_3_SIZE=99999999999999999999\n",
         Summary{}},
        {"sizes past the largest a table gives (2^31 - 1 MiB) are unknown",
         head + "E:MEMORY_DEVICE_0_SIZE=2251799812636672\nE:MEMORY_DEVICE_1_SIZE=2251799812636673\n"
                "E:MEMORY_DEVICE_2_SIZE=9223372036854775808\n",
         Summary{{2251799812636672, 0, 0}}},
        {"an empty slot that names a size",
         head + "E:MEMORY_DEVICE_0_PRESENT=0\nE:MEMORY_DEVICE_0_SIZE=1073741824\n", Summary{}},
        {"speeds of zero or past 32 bits are unknown",
         head + "E:MEMORY_DEVICE_0_SIZE=1073741824\nE:MEMORY_DEVICE_0_SPEED_MTS=0\n"
                "E:MEMORY_DEVICE_1_SIZE=1073741824\nE:MEMORY_DEVICE_1_SPEED_MTS=4294967296\n",
         Summary{{1073741824, 0, 0}, {1073741824, 0, 0}}},
        {"device numbers that are not numbers or past what a table holds",
         head + "E:MEMORY_DEVICE_X_SIZE=1073741824\nE:MEMORY_DEVICE_65536_SIZE=1073741824\n"
                "E:MEMORY_DEVICE__SIZE=1073741824\nE:MEMORY_DEVICE_7=1\n",
         Summary{}},
        {"only E: lines are properties",
         head + "S:MEMORY_DEVICE_0_SIZE=1073741824\nE:MEMORY_DEVICE_1_SIZE=2147483648\n"
                "E:MEMORY_DEVICE_1_TYPE=DDR3",
         Summary{{2147483648, 24, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::vector<MemoryModule>> got = parseUdevMemoryModules(c.database);
        ASSERT_EQ(got.has_value(), c.modules.has_value());
        if (got) {
            EXPECT_EQ(summarise(*got), *c.modules);
        }
    }
}

// Runs check as the nobody user (in a child when this runs as root).
bool asNobody(const std::function<bool()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Answer memoryAnswer(const std::string& root) {
    ::setenv("HWSUMMARY_STANDIN_ROOT", root.c_str(), 1);
    Answer answer = answerCommand(memoryCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    return answer;
}

TEST(UdevMemory, AnOrdinaryUserGetsWhatRootGets) {
    for (const char* kind : {"server", "laptop"}) {
        SCOPED_TRACE(kind);
        fixture::TempFolder root;
        ASSERT_TRUE(fixture::writeMachine(kind, root.path()));
        const Answer fromTable = memoryAnswer(root.path());
        ASSERT_TRUE(fromTable.ok()) << fromTable.error();
        ASSERT_NE(*fromTable, "");
        // As the kernel makes it: root's alone (no one's when the test, the file's owner, is
        // not root and so is the ordinary user itself).
        const std::string table = root.path() + "sys/firmware/dmi/tables/DMI";
        ASSERT_EQ(::chmod(table.c_str(), ::geteuid() == 0 ? 0400 : 0), 0);
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        EXPECT_TRUE(asNobody([&] {
            const Answer answer = memoryAnswer(root.path());
            return answer.ok() && *answer == *fromTable;
        }));
        // Without udev's copy the user learns what would help.
        ASSERT_EQ(std::remove((root.path() + "run/udev/data/+dmi:id").c_str()), 0);
        EXPECT_TRUE(asNobody([&] {
            const Answer answer = memoryAnswer(root.path());
            return !answer.ok() && answer.error().find("Permission denied") != std::string::npos &&
                   answer.error().find("as root") != std::string::npos &&
                   answer.error().find("udev") != std::string::npos;
        }));
    }
}

// Both answers for one machine: root's from the table, an ordinary user's from udev's copy
// (the table root's alone, as the kernel makes it).
struct BothAnswers {
    Answer root;
    bool userAgrees; // the user got exactly root's answer
};

BothAnswers answersOf(const std::string& root) {
    BothAnswers both{memoryAnswer(root), false};
    const std::string table = root + "sys/firmware/dmi/tables/DMI";
    EXPECT_EQ(::chmod(table.c_str(), ::geteuid() == 0 ? 0400 : 0), 0);
    EXPECT_EQ(::chmod(root.c_str(), 0755), 0);
    both.userAgrees = asNobody([&] {
        const Answer user = memoryAnswer(root);
        return user.ok() && both.root.ok() && *user == *both.root;
    });
    return both;
}

// An HP Z600-like workstation. The table is laid out as the DMTF SMBIOS reference gives types
// 16 and 17: a Physical Memory Array of system memory (Use 0x03) with six DIMM slots, three of
// them holding 2 GB DDR3 at 1333 MT/s, and a second array of flash memory (Use 0x05) holding
// the firmware's chip: "SYSTEM ROM", 2 MB, form factor Chip (0x05), type Flash (0x09), type
// detail Non-volatile. udev's database holds what systemd's dmi_memory_id decodes from it: the
// first array's properties only (it skips arrays of other uses), and the seven devices
// numbered over the table, the chip as MEMORY_DEVICE_6 with TYPE=Flash.
void writeWorkstation(const std::string& root) {
    std::vector<fixture::Structure> structures;
    std::vector<UdevMemoryDevice> decoded;
    structures.push_back(fixture::memoryArray(0x1000, 0x03, 48u << 20, 6));
    for (std::uint16_t slot = 0; slot < 6; ++slot) {
        MemoryDevice dimm{};
        dimm.locator = "DIMM" + std::to_string(slot + 1);
        dimm.length = 0x1B;
        dimm.smbiosType = 0x18;
        if (slot % 2 == 0) {
            dimm.size = 2048;
            dimm.speed = 1333;
            decoded.push_back({{{"TOTAL_WIDTH", "72"},
                                {"DATA_WIDTH", "64"},
                                {"SIZE", "2147483648"},
                                {"FORM_FACTOR", "DIMM"},
                                {"LOCATOR", dimm.locator},
                                {"BANK_LOCATOR", "BANK 0"},
                                {"TYPE", "DDR3"},
                                {"TYPE_DETAIL", "Synchronous"},
                                {"SPEED_MTS", "1333"}}});
        } else {
            dimm.size = 0;
            dimm.smbiosType = 0x02;
            decoded.push_back({{{"TOTAL_WIDTH", "72"},
                                {"DATA_WIDTH", "64"},
                                {"PRESENT", "0"},
                                {"FORM_FACTOR", "DIMM"},
                                {"LOCATOR", dimm.locator},
                                {"BANK_LOCATOR", "BANK 0"},
                                {"TYPE", "Unknown"},
                                {"TYPE_DETAIL", "Synchronous"}}});
        }
        structures.push_back(
            fixture::memoryDevice(dimm, static_cast<std::uint16_t>(0x1100 + slot)));
    }
    structures.push_back(fixture::memoryArray(0x1001, 0x05, 2048, 1));
    MemoryDevice rom{};
    rom.locator = "SYSTEM ROM";
    rom.length = 0x1B;
    rom.array = 0x1001;
    rom.size = 2;
    rom.formFactor = 0x05;
    rom.smbiosType = 0x09;
    rom.typeDetail = 0x1000;
    structures.push_back(fixture::memoryDevice(rom, 0x1106));
    decoded.push_back({{{"TOTAL_WIDTH", "72"},
                        {"DATA_WIDTH", "64"},
                        {"SIZE", "2097152"},
                        {"FORM_FACTOR", "Chip"},
                        {"LOCATOR", "SYSTEM ROM"},
                        {"BANK_LOCATOR", "BANK 0"},
                        {"TYPE", "Flash"},
                        {"TYPE_DETAIL", "Non-Volatile"}}});
    fixture::writeSmbios(root, fixture::table(structures));
    fixture::writeUdevDmi(root, decoded);
}

TEST(MemoryModules, ARomOrFlashChipIsNoModuleOnEitherPath) {
    fixture::TempFolder root;
    writeWorkstation(root.path());
    const BothAnswers both = answersOf(root.path());
    ASSERT_TRUE(both.root.ok()) << both.root.error();
    std::size_t modules = 0;
    for (std::size_t at = 0;
         (at = both.root->find("Capacity         : 2147483648\r\n", at)) != std::string::npos;
         ++at) {
        ++modules;
    }
    EXPECT_EQ(modules, 3u) << *both.root;
    EXPECT_EQ(both.root->find("2097152"), std::string::npos) << *both.root;
    EXPECT_TRUE(both.userAgrees);
}

TEST(MemoryModules, WhichDevicesAreModules) {
    auto device = [](std::uint16_t array, std::uint8_t type) {
        MemoryDevice d{};
        d.size = 1024;
        d.array = array;
        d.smbiosType = type;
        return fixture::memoryDevice(d, 0x1100);
    };
    const struct {
        const char* what;
        std::vector<fixture::Structure> structures;
        std::size_t modules;
    } cases[] = {
        {"DDR4 in an array of system memory",
         {fixture::memoryArray(0x1000, 0x03, 1 << 20, 1), device(0x1000, 0x1A)},
         1},
        {"ROM, Flash, EEPROM, FEPROM and EPROM chips",
         {device(0x1000, 0x08), device(0x1000, 0x09), device(0x1000, 0x0A), device(0x1000, 0x0B),
          device(0x1000, 0x0C)},
         0},
        {"arrays of video, flash, non-volatile and cache memory, the array after its device",
         {device(0x1004, 0x1A), device(0x1005, 0x1A), device(0x1006, 0x1A), device(0x1007, 0x1A),
          fixture::memoryArray(0x1004, 0x04, 1 << 20, 1),
          fixture::memoryArray(0x1005, 0x05, 1 << 20, 1),
          fixture::memoryArray(0x1006, 0x06, 1 << 20, 1),
          fixture::memoryArray(0x1007, 0x07, 1 << 20, 1)},
         0},
        // "Other" and "Unknown" tell nothing; an array the table does not hold neither.
        {"arrays of other or unknown use, or none",
         {fixture::memoryArray(0x1001, 0x01, 1 << 20, 1),
          fixture::memoryArray(0x1002, 0x02, 1 << 20, 1), device(0x1001, 0x1A),
          device(0x1002, 0x1A), device(0x1003, 0x1A), device(0xFFFE, 0x1A)},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseMemoryModules(fixture::table(c.structures)).value().size(), c.modules);
    }
    // udev names the chips' types; it keeps no link to an array.
    for (const char* type : {"ROM", "Flash", "EEPROM", "FEPROM", "EPROM"}) {
        const std::string database =
            "E:MEMORY_DEVICE_0_SIZE=2097152\nE:MEMORY_DEVICE_0_TYPE=" + std::string(type) + "\n";
        EXPECT_EQ(parseUdevMemoryModules(database).value().size(), 0u) << type;
    }
}

// A table without memory devices (a Hyper-V guest's), or one whose array holds none: root gets
// an empty listing, and so does an ordinary user, from a database that says as much.
TEST(UdevMemory, NoMemoryDevicesIsOneAnswerForRootAndUser) {
    const fixture::Structure bios = fixture::structure(0, 0x18, 0x0000, {"Vendor", "1.0"});
    const fixture::Structure system = fixture::structure(1, 0x1B, 0x0001, {"Maker", "VM"});
    const struct {
        const char* what;
        std::vector<fixture::Structure> table;
        bool systemMemoryArray;
        const char* udevRule; // where udev's rule for the DMI device is installed; "" for none
        bool agree;
    } cases[] = {
        {"no array and no device, udev decodes at boot",
         {bios, system},
         false,
         "lib/udev/rules.d/70-memory.rules",
         true},
        {"the same with a merged /usr",
         {bios, system},
         false,
         "usr/lib/udev/rules.d/70-memory.rules",
         true},
        {"an array of system memory and no device",
         {bios, fixture::memoryArray(0x1000, 0x03, 1 << 20, 0)},
         true,
         "",
         true},
        // A udev older than 248 writes no memory property whatever the table holds: nothing
        // says there are no modules.
        {"no memory property and no rule that decodes", {bios, system}, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempFolder root;
        fixture::writeSmbios(root.path(), fixture::table(c.table));
        fixture::writeUdevDmi(root.path(), {}, c.systemMemoryArray);
        if (*c.udevRule != '\0') {
            fixture::writeFile(root.path(), c.udevRule, "IMPORT{program}=\"dmi_memory_id\"\n");
        }
        const BothAnswers both = answersOf(root.path());
        ASSERT_TRUE(both.root.ok()) << both.root.error();
        EXPECT_EQ(*both.root, "");
        EXPECT_EQ(both.userAgrees, c.agree);
    }
}

} // namespace
} // namespace hwsummary::standin
