// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Processors: one per physical package among the online CPUs.
#pragma once

#include <string>
#include <vector>

#include "cpu_topology.h"
#include "result.h"
#include "source_folder.h"

namespace hwsummary::standin {

struct Processor {
    std::string name;
    unsigned cores = 0;         // distinct cores of the package with an online CPU
    unsigned logical = 0;       // online CPUs of the package
    std::vector<unsigned> cpus; // their numbers, ascending
};

// Reads the online CPUs and their topology below the root folder (sys/devices/system/cpu)
// and names them from its proc/cpuinfo. Packages come in the order of their lowest CPU number.
// Where the firmware describes no packages (a device tree of CPU clusters), all CPUs are one.
// On ARM (a cpuinfo of implementer and part numbers) where the firmware does not say which
// packages are sockets, the packages of one chip (chipsOfPackages) are one.
Result<std::vector<Processor>> readProcessors(const SourceFolder& rootFolder);

std::string processorListing(const std::vector<Processor>& processors);

} // namespace hwsummary::standin
