// Writes an x86 fixture machine of many CPUs for the processor query under a folder:
// make_cpu_fixture SOCKETS CORES THREADS FOLDER. Used by the scale benchmarks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpu_machine.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: make_cpu_fixture SOCKETS CORES THREADS FOLDER\n", stderr);
        return 2;
    }
    hwsummary::standin::fixture::X86Machine machine;
    machine.sockets = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    machine.cores = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    machine.threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    const unsigned count = machine.sockets * machine.cores * machine.threads;
    if (count == 0 || count > 8192) {
        std::fputs("make_cpu_fixture: between 1 and 8192 CPUs\n", stderr);
        return 2;
    }
    std::string root = argv[4];
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    hwsummary::standin::fixture::writeX86Machine(root, machine);
    return 0;
}
