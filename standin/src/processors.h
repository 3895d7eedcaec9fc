// Processors: one per physical package among the online CPUs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hwsummary::standin {

struct Processor {
    std::string name;
    unsigned cores = 0;         // distinct cores of the package with an online CPU
    unsigned logical = 0;       // online CPUs of the package
    std::vector<unsigned> cpus; // their numbers, ascending
};

struct ProcessorsResult {
    std::vector<Processor> processors;
    std::string error; // empty on success
};

// Reads the online CPUs and their topology under root (sys/devices/system/cpu) and names
// them from root/proc/cpuinfo. Packages come in the order of their lowest CPU number.
ProcessorsResult readProcessors(const std::string& root);

// Parses a CPU list such as "0-3,8,10-11" into ascending numbers; false when malformed.
bool parseCpuList(std::string_view text, std::vector<unsigned>& cpus);

// The name the kernel's /proc/cpuinfo gives CPU number `cpu`, or one built from what it
// does give (the implementer and part numbers on ARM); "" when it tells nothing.
std::string cpuName(std::string_view cpuinfo, unsigned cpu);

// "ARM Cortex-A76" and the like from the implementer and part numbers of an ARM CPU.
std::string armCpuName(unsigned long implementer, unsigned long part);

std::string processorListing(const std::vector<Processor>& processors);

} // namespace hwsummary::standin
