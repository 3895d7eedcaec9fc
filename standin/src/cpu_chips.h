// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The chips of a machine: what the firmware tells of its sockets, and the fold of packages.
#pragma once

#include <cstddef>
#include <vector>

#include "cpu_topology.h"
#include "source_folder.h"

namespace hwsummary::standin {

// True when the firmware describes CPU clusters but no packages, so that the kernel's package
// numbers are not sockets: a device tree whose cpus/cpu-map (the ARM and RISC-V topology
// binding) names no second socket, on a machine with no ACPI PPTT. Older kernels give each
// cluster of such a machine as a package of its own, later ones -1 or 0.
bool firmwareHasNoPackages(const SourceFolder& root);

// True when the firmware says which packages are sockets: a device tree whose cpu-map has a
// second socket node, or an ACPI PPTT, whose packages the kernel gives as they are.
bool firmwareNamesSockets(const SourceFolder& root);

// The chips of an ARM machine whose packages may be clusters (older kernels give each cluster
// of a device-tree machine as a package; where sys/firmware is hidden, as in a container, the
// device tree cannot tell). Packages whose core kinds differ (sameKinds false) are clusters
// of one chip, since no multi-socket server mixes core designs. Packages of one kind are one
// chip where their CPUs share a NUMA node (sys/devices/system/node/nodeN/cpulist), as each
// socket has memory of its own, and all are one where no node holds any of them (a kernel
// without NUMA). Gives the packages of each chip, in the order of their lowest package.
std::vector<std::vector<std::size_t>>
chipsOfPackages(const SourceFolder& root, const std::vector<PackageCpus>& packages, bool sameKinds);

} // namespace hwsummary::standin
