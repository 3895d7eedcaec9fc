// Writes a fixture machine for the processor query under a folder:
//   make_cpu_fixture SOCKETS CORES THREADS FOLDER   an x86 machine of that shape
//   make_cpu_fixture phone FOLDER                   a device-tree phone SoC of three clusters
//                                                   on a kernel that gives each as a package
// Used by the scale benchmarks and for trying the stand-in by hand.
#include <cstdio>
#include <cstdlib>
#include <string>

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
    if (argc != 5) {
        std::fputs("usage: make_cpu_fixture SOCKETS CORES THREADS FOLDER | phone FOLDER\n", stderr);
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
