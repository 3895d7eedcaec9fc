// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The names of ARM cores from the numbers an ARM CPU gives of itself (its MIDR register, which
// /proc/cpuinfo shows as "CPU implementer", "CPU part" and "CPU variant" where the kernel
// writes no model name, as on arm64): the implementer is the company that designed the core,
// the part its number for the design.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace hwsummary::standin {

// A variant that matches any: most designs keep one name through all their variants.
constexpr int anyVariant = -1;

// One design of an implementer. `vendor`, where not empty, is shown in place of the
// implementer's name (a core sold under another company's name than its implementer's).
struct ArmPart {
    unsigned number;
    std::string_view name;
    int variant = anyVariant;
    std::string_view vendor{};
};

// An implementer, its name, and the parts it has given numbers to; the first part that
// matches a CPU names it, so a part's rows for single variants come before its row for any.
struct ArmImplementer {
    unsigned number;
    std::string_view vendor;
    std::initializer_list<ArmPart> parts;
};

// The implementers whose names are known, each with its known parts.
std::span<const ArmImplementer> armImplementers();

// "ARM Cortex-A76" and the like: the implementer's name and the part's (a part's name that
// starts with the implementer's and a digit stands alone: "ARM1176"); "<vendor> part 0x…"
// for a part not in the table; "CPU implementer 0x… part 0x…" for an unknown implementer.
// variant is the CPU's variant number, or anyVariant where the kernel does not give one.
std::string armCpuName(unsigned long implementer, unsigned long part, int variant = anyVariant);

} // namespace hwsummary::standin
