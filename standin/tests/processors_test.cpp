// Processors: CPU lists, names from /proc/cpuinfo, and packages from the topology files.
#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "processors.h"

namespace hwsummary::standin {
namespace {

TEST(CpuList, RangesAndSingles) {
    std::vector<unsigned> cpus;
    ASSERT_TRUE(parseCpuList("0-3,8,10-11\n", cpus));
    EXPECT_EQ(cpus, (std::vector<unsigned>{0, 1, 2, 3, 8, 10, 11}));
    ASSERT_TRUE(parseCpuList("5", cpus));
    EXPECT_EQ(cpus, (std::vector<unsigned>{5}));
    ASSERT_TRUE(parseCpuList("\n", cpus)); // every CPU offline but the one asking: none
    EXPECT_TRUE(cpus.empty());
    for (const char* bad : {"3-1", "a", "0-", "1,,2", "0-99999999", "-1"}) {
        EXPECT_FALSE(parseCpuList(bad, cpus)) << bad;
    }
}

TEST(CpuName, FromWhatEachArchitectureGives) {
    struct Case {
        const char* what;
        const char* cpuinfo;
        unsigned cpu;
        const char* name;
    };
    const Case cases[] = {
        {"x86", "processor\t: 0\nmodel name\t: AMD EPYC 7763 64-Core Processor\n\n", 0,
         "AMD EPYC 7763 64-Core Processor"},
        {"arm64 names no model: built from implementer and part",
         "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\nCPU architecture: 8\n"
         "CPU variant\t: 0x3\nCPU part\t: 0xd0c\nCPU revision\t: 1\n\n",
         0, "ARM Neoverse-N1"},
        {"arm64, a part of another vendor",
         "processor\t: 0\nCPU implementer\t: 0x51\nCPU part\t: 0x803\n\n", 0,
         "Qualcomm part 0x803"},
        {"arm64, an unknown implementer",
         "processor\t: 0\nCPU implementer\t: 0x99\nCPU part\t: 0x001\n\n", 0,
         "CPU implementer 0x99 part 0x1"},
        {"arm32 gives a model name",
         "processor\t: 0\nmodel name\t: ARMv7 Processor rev 4 (v7l)\n"
         "CPU implementer\t: 0x41\nCPU part\t: 0xd03\n\nHardware\t: BCM2835\n",
         0, "ARMv7 Processor rev 4 (v7l)"},
        {"old arm32 puts the numbers after the blocks",
         "Processor\t: ARMv7 Processor rev 10 (v7l)\nprocessor\t: 0\nBogoMIPS\t: 790.52\n\n"
         "processor\t: 1\nBogoMIPS\t: 790.52\n\nCPU implementer\t: 0x41\nCPU part\t: 0xc09\n"
         "Hardware\t: Freescale i.MX6\n",
         1, "ARM Cortex-A9"},
        {"RISC-V", "processor\t: 0\nhart\t\t: 0\nisa\t\t: rv64imafdc\nuarch\t\t: sifive,u74-mc\n\n",
         0, "sifive,u74-mc"},
        {"LoongArch", "processor\t\t: 0\nModel Name\t\t: Loongson-3A5000\n\n", 0,
         "Loongson-3A5000"},
        {"POWER", "processor\t: 0\ncpu\t\t: POWER9 (raw), altivec supported\n\n", 0,
         "POWER9 (raw), altivec supported"},
        {"the CPU's own block, not another's",
         "processor\t: 0\nmodel name\t: Big\n\nprocessor\t: 1\nmodel name\t: Little\n\n", 1,
         "Little"},
        {"nothing known", "", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cpuName(c.cpuinfo, c.cpu), c.name) << c.what;
    }
}

// A big.LITTLE phone-class board: one package of two core kinds, one CPU taken offline.
TEST(Processors, MixedCoresInOnePackageAndOfflineCpus) {
    fixture::TempFolder root;
    std::string cpuinfo;
    for (unsigned cpu = 0; cpu < 8; ++cpu) {
        fixture::writeCpu(root.path(), {cpu, 0, cpu, std::to_string(cpu)});
        if (cpu == 5) {
            continue; // offline: /proc/cpuinfo leaves it out
        }
        cpuinfo += "processor\t: " + std::to_string(cpu) +
                   "\nCPU implementer\t: 0x41\nCPU part\t: " + (cpu < 4 ? "0xd05" : "0xd0b") +
                   "\n\n";
    }
    fixture::writeFile(root.path(), "sys/devices/system/cpu/online", "0-4,6-7\n");
    fixture::writeFile(root.path(), "proc/cpuinfo", cpuinfo);
    const ProcessorsResult result = readProcessors(root.path());
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.processors.size(), 1u);
    EXPECT_EQ(result.processors[0].name, "ARM Cortex-A55 + ARM Cortex-A76");
    EXPECT_EQ(result.processors[0].cores, 7u);
    EXPECT_EQ(result.processors[0].logical, 7u);
}

// Kernels without the online list or the topology folders still give one package.
TEST(Processors, WithoutOnlineListOrTopology) {
    fixture::TempFolder root;
    for (const char* cpu : {"cpu0", "cpu1", "cpu2", "cpufreq", "cpuidle"}) {
        fixture::writeFile(root.path(), std::string("sys/devices/system/cpu/") + cpu + "/uevent",
                           "");
    }
    fixture::writeFile(root.path(), "proc/cpuinfo",
                       "processor\t: 0\nmodel name\t: Old\n\nprocessor\t: 1\nmodel name\t: Old\n\n"
                       "processor\t: 2\nmodel name\t: Old\n\n");
    const ProcessorsResult result = readProcessors(root.path());
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.processors.size(), 1u);
    EXPECT_EQ(result.processors[0].name, "Old");
    EXPECT_EQ(result.processors[0].cores, 3u);
    EXPECT_EQ(result.processors[0].logical, 3u);
}

TEST(Processors, NoCpuFolderOrAMalformedListIsAnError) {
    fixture::TempFolder root;
    EXPECT_NE(readProcessors(root.path()).error, "");
    fixture::writeFile(root.path(), "sys/devices/system/cpu/online", "zero\n");
    EXPECT_NE(readProcessors(root.path()).error, "");
}

} // namespace
} // namespace hwsummary::standin
