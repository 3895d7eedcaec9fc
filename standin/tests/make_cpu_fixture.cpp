// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Writes a fixture machine for the processor query under a folder:
//   make_cpu_fixture SOCKETS CORES THREADS FOLDER   an x86 machine of that shape
//   make_cpu_fixture phone FOLDER                   a device-tree phone SoC of three clusters
//                                                   on a kernel that gives each as a package
//   make_cpu_fixture kirin980 FOLDER                a Kirin 980 phone as a container sees it
//                                                   (no sys/firmware), each cluster a package
//   make_cpu_fixture kirin650 FOLDER                a Kirin 650 phone on its 3.10 kernel: bare
//                                                   processor lines, no sys/firmware
//   make_cpu_fixture pi4-32bit FOLDER               a Raspberry Pi 4 on a 32-bit ARM kernel
//   make_cpu_fixture power7 FOLDER                  a POWER7 partition of 4 sockets, SMT4
//   make_cpu_fixture s390 FOLDER                    an s390 LPAR of 7 sockets, 17 cores
//   make_cpu_fixture offline FOLDER                 a 4-socket Xeon with 4 CPUs offline on a
//                                                   kernel without the online list
//   make_cpu_fixture BOARD FOLDER                   a machine of board_machines.h: armhf-board,
//                                                   riscv-board, loongson3, power9, s390-guest
// Used by the scale benchmarks and for trying the stand-in by hand.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board_machines.h"
#include "cpu_machine.h"

namespace {

std::string folderOf(const char* path) {
    std::string root = path;
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    return root;
}

} // namespace

int main(int argc, char** argv) {
    using namespace hwsummary::standin::fixture;
    if (argc == 3 && std::string(argv[1]) == "phone") {
        writeArmMachine(folderOf(argv[2]),
                        {ArmFirmware::deviceTreeClusterAsPackage,
                         {{{0xd46, 0xd46, 0xd46}, {0xd4d, 0xd4d, 0xd47, 0xd47}, {0xd4e}}}});
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "kirin980") {
        writeArmMachine(folderOf(argv[2]),
                        {ArmFirmware::deviceTreeClusterAsPackage,
                         {{{0x48d40, 0x48d40}, {0x48d40, 0x48d40}, {0xd05, 0xd05, 0xd05, 0xd05}}},
                         ArmCpuinfo::arm64,
                         true});
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "kirin650") {
        writeArmMachine(folderOf(argv[2]),
                        {ArmFirmware::deviceTreeClusterAsPackage,
                         {{{0xd03, 0xd03, 0xd03, 0xd03}, {0xd03, 0xd03, 0xd03, 0xd03}}},
                         ArmCpuinfo::olderArm64,
                         true});
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "pi4-32bit") {
        writeArmMachine(folderOf(argv[2]), {ArmFirmware::deviceTreeNoPackage,
                                            {{{0xd08, 0xd08, 0xd08, 0xd08}}},
                                            ArmCpuinfo::arm32});
        return 0;
    }
    if (argc == 3 && writeBoardMachine(argv[1], folderOf(argv[2]))) {
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "power7") {
        writeUnnumberedMachine(folderOf(argv[2]), {Unnumbered::powerPartition, {1, 1, 1, 1}, 4});
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "s390") {
        writeUnnumberedMachine(folderOf(argv[2]), {Unnumbered::s390Lpar, {3, 3, 3, 2, 2, 2, 2}, 1});
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "offline") {
        writeX86Machine(
            folderOf(argv[2]),
            {4, 4, 2, {"Intel(R) Xeon(R) CPU E7-4820 v4 @ 2.00GHz"}, {3, 9, 14, 31}, true});
        return 0;
    }
    if (argc != 5) {
        std::fputs("usage: make_cpu_fixture SOCKETS CORES THREADS FOLDER | "
                   "phone|kirin980|kirin650|pi4-32bit|power7|s390|offline|BOARD FOLDER\n",
                   stderr);
        return 2;
    }
    X86Machine machine;
    machine.sockets = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    machine.cores = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    machine.threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    const unsigned long count =
        static_cast<unsigned long>(machine.sockets) * machine.cores * machine.threads;
    if (count == 0 || count > 8192) {
        std::fputs("make_cpu_fixture: between 1 and 8192 CPUs\n", stderr);
        return 2;
    }
    writeX86Machine(folderOf(argv[4]), machine);
    return 0;
}
