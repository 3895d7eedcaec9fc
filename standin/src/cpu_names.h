// Processor names from /proc/cpuinfo, read no further than the names need: the kernel builds
// that file afresh for every CPU on every read, which makes it the slowest source on a
// machine with many CPUs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cpu_topology.h"
#include "source_folder.h"

namespace hwsummary::standin {

// The name of each package from proc/cpuinfo under root: the distinct names of its CPUs, in
// the order of their lowest CPU, joined with " + " (the core kinds of an ARM big.LITTLE
// package); "" when the file tells nothing. On x86 (a first block with "vendor_id" and "model
// name") the model name is the processor's brand string, one for all its cores, so reading
// stops at the first block of the last package still unnamed. At most maxSourceSize of the
// file is read, far above the 14 MiB or so of an 8192-CPU x86 machine; a longer one counts as
// unreadable.
std::vector<std::string> packageNames(const SourceFolder& root,
                                      const std::vector<PackageCpus>& packages);

// The name the kernel's /proc/cpuinfo gives CPU number `cpu`, or one built from what it
// does give (the implementer and part numbers on ARM); "" when it tells nothing.
std::string cpuName(std::string_view cpuinfo, unsigned cpu);

} // namespace hwsummary::standin
