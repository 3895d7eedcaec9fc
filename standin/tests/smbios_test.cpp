// Memory modules from SMBIOS tables that the tests build from structures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture_tree.h"
#include "memory_modules.h"
#include "memory_types.h"

namespace hwsummary::standin {
namespace {

using fixture::MemoryDevice;
using fixture::Structure;

constexpr std::uint64_t MB = std::uint64_t{1024} * 1024;

// A module as the test expects it: capacity, Windows type code, speed (0 for none).
struct Expected {
    std::uint64_t capacity;
    int memoryType;
    std::uint32_t speed;
};

std::vector<Expected> summarise(const std::vector<MemoryModule>& modules) {
    std::vector<Expected> out;
    out.reserve(modules.size());
    for (const MemoryModule& m : modules) {
        out.push_back({m.capacity, m.memoryType, m.speed.value_or(0)});
    }
    return out;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.capacity == b.capacity && a.memoryType == b.memoryType && a.speed == b.speed;
}

void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{" << e.capacity << ", " << e.memoryType << ", " << e.speed << "}";
}

std::vector<std::uint8_t> bytesOf(const std::vector<Structure>& structures, bool end = true) {
    return fixture::table(structures, end);
}

Structure device(std::uint16_t size, std::uint8_t type = 0x1A, std::uint16_t speed = 2400,
                 std::uint8_t length = 0x28) {
    MemoryDevice d{};
    d.size = size;
    d.smbiosType = type;
    d.speed = speed;
    d.length = length;
    return fixture::memoryDevice(d, 0x1100);
}

TEST(MemoryModules, SizeWordUnitsAndTheExtendedFields) {
    MemoryDevice big{};
    big.size = 0x7FFF;
    big.extendedSize = 65536; // 64 GB
    big.speed = 0xFFFF;
    big.extendedSpeed = 70000;
    big.length = 0x5C;
    MemoryDevice noExtendedSpeed = big;
    noExtendedSpeed.length = 0x28; // speed word says "extended", but there is none
    MemoryDevice oldMaximum{};
    oldMaximum.size = 0x7FFF; // before the extended size existed: 32767 MB
    oldMaximum.length = 0x1B;

    const std::vector<Expected> got = summarise(parseMemoryModules(bytesOf({
        device(8192),                       // 8 GB in MB
        device(0x8000 | 512, 0x18, 1600),   // 512 KB, DDR3
        fixture::memoryDevice(big, 0x1101), //
        fixture::memoryDevice(noExtendedSpeed, 0x1102), fixture::memoryDevice(oldMaximum, 0x1103),
        device(4096, 0x1A, 0), // speed unknown
    })));
    const std::vector<Expected> want = {
        {8192 * MB, 26, 2400},   {std::uint64_t{512} * 1024, 24, 1600},
        {65536 * MB, 26, 70000}, {65536 * MB, 26, 0},
        {32767 * MB, 26, 0},     {4096 * MB, 26, 0},
    };
    EXPECT_EQ(got, want);
}

TEST(MemoryModules, EmptyAndUnknownSlotsAndOtherStructuresAreSkipped) {
    MemoryDevice zeroExtended{};
    zeroExtended.size = 0x7FFF;
    zeroExtended.extendedSize = 0;
    const std::vector<Expected> got = summarise(parseMemoryModules(bytesOf({
        fixture::structure(0, 0x18, 0, {"BIOS vendor", "v1"}),
        device(0),      // empty slot
        device(0xFFFF), // size unknown
        device(0x8000), // zero KB
        fixture::memoryDevice(zeroExtended, 0x1104), fixture::structure(16, 0x17, 0x1000),
        device(2048, 0x13, 800), fixture::structure(17, 0x0B, 0x1105), // too short to hold a size
    })));
    EXPECT_EQ(got, (std::vector<Expected>{{2048 * MB, 21, 800}}));
}

TEST(MemoryModules, TypeCodesAsWindowsReportsThem) {
    const std::pair<std::uint8_t, int> types[] = {
        {0x12, 20}, {0x13, 21}, {0x14, 22}, {0x18, 24}, {0x19, 25},
        {0x1A, 26}, {0x22, 0},  {0x1E, 0},  {0x02, 0},  {0x0F, 0},
    };
    for (const auto& [smbios, windows] : types) {
        EXPECT_EQ(windowsMemoryType(smbios), windows) << int(smbios);
    }
    // The table and udev's copy read one table of types: each code and its udev name give the
    // same type, and no two codes share a name.
    for (unsigned code = 0; code <= 0xFF; ++code) {
        const MemoryType* type = memoryTypeOfCode(static_cast<std::uint8_t>(code));
        if (type != nullptr) {
            EXPECT_EQ(memoryTypeOfName(type->udevName), type) << code;
            EXPECT_EQ(windowsMemoryTypeOfName(type->udevName), windowsMemoryType(type->smbiosCode));
        }
    }
    EXPECT_EQ(memoryTypeOfCode(0x00), nullptr);
    EXPECT_EQ(memoryTypeOfCode(0x15), nullptr); // reserved
    EXPECT_EQ(memoryTypeOfName("Reserved"), nullptr);
    EXPECT_EQ(windowsMemoryTypeOfName("DDR9"), 0);
    // SMBIOS 2.1 structures end before the speed: no speed, but type and size.
    EXPECT_EQ(summarise(parseMemoryModules(bytesOf({device(1024, 0x13, 800, 0x15)}))),
              (std::vector<Expected>{{1024 * MB, 21, 0}}));
}

TEST(MemoryModules, DamagedTablesEndTheWalkWithoutReadingPastThem) {
    const std::vector<std::uint8_t> good = bytesOf({device(4096)}, false);
    auto with = [&](std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> bytes = good;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return summarise(parseMemoryModules(bytes));
    };
    const std::vector<Expected> first = {{4096 * MB, 26, 2400}};

    // A structure whose length runs past the end of the table.
    std::vector<std::uint8_t> truncated = device(8192).bytes();
    truncated.resize(0x20);
    EXPECT_EQ(with(truncated), first);
    // A whole formatted part whose string set has no end.
    std::vector<std::uint8_t> unended = device(8192).bytes();
    unended.resize(unended.size() - 2);
    EXPECT_EQ(with(unended), first);
    // A length below the header's own.
    EXPECT_EQ(with({17, 2, 0, 0, 0, 0}), first);
    // A lone byte or a bare header after the last structure.
    EXPECT_EQ(with({17}), first);
    EXPECT_EQ(with({17, 0x28, 0}), first);
    // Nothing after the end-of-table structure counts.
    std::vector<std::uint8_t> ended = fixture::structure(127, 4, 0xFEFF).bytes();
    const std::vector<std::uint8_t> after = device(8192).bytes();
    ended.insert(ended.end(), after.begin(), after.end());
    EXPECT_EQ(with(ended), first);
    EXPECT_TRUE(parseMemoryModules({}).empty());
}

TEST(MemoryModules, EntryPointBoundsTheTable) {
    std::vector<std::uint8_t> sm3(24, 0);
    std::copy_n("_SM3_", 5, sm3.begin());
    sm3[0x0C] = 0x34;
    sm3[0x0D] = 0x12;
    EXPECT_EQ(tableLengthFromEntryPoint(sm3), 0x1234u);
    std::vector<std::uint8_t> sm(31, 0);
    std::copy_n("_SM_", 4, sm.begin());
    sm[0x16] = 0x00;
    sm[0x17] = 0x02;
    EXPECT_EQ(tableLengthFromEntryPoint(sm), 0x200u);
    EXPECT_EQ(tableLengthFromEntryPoint(std::vector<std::uint8_t>(8, 'x')), std::nullopt);
    sm3.resize(10); // cut short
    EXPECT_EQ(tableLengthFromEntryPoint(sm3), std::nullopt);

    // The file holds two modules, the entry point announces the first one only.
    fixture::TempFolder root;
    const std::vector<std::uint8_t> one = bytesOf({device(1024)}, false);
    fixture::writeSmbios(root.path(), one);
    std::vector<std::uint8_t> two = one;
    const std::vector<std::uint8_t> second = device(2048).bytes();
    two.insert(two.end(), second.begin(), second.end());
    fixture::writeFile(root.path(), "sys/firmware/dmi/tables/DMI",
                       std::string(two.begin(), two.end()));
    const Result<std::vector<MemoryModule>> result = readMemoryModules(SourceFolder(root.path()));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(summarise(*result), (std::vector<Expected>{{1024 * MB, 26, 2400}}));
}

// What a user who is not root gets: the table is readable by root alone.
TEST(MemoryModules, ATableItMayNotReadIsAClearError) {
    fixture::TempFolder root;
    fixture::writeSmbios(root.path(), bytesOf({device(1024)}));
    const std::string table = root.path() + "sys/firmware/dmi/tables/DMI";
    // Root's alone, as the kernel makes it; no one's when the test, the file's owner, is not
    // root.
    ASSERT_EQ(::chmod(table.c_str(), ::geteuid() == 0 ? 0400 : 0), 0);
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0); // others may look in, as in /sys
    auto check = [&] {
        const Result<std::vector<MemoryModule>> result =
            readMemoryModules(SourceFolder(root.path()));
        return !result.ok() && result.error().find("root") != std::string::npos &&
               result.error().find("Permission denied") != std::string::npos;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // As root, read it as the nobody user in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace hwsummary::standin
