#include "arm_cores.h"

#include <cstdio>

namespace hwsummary::standin {

namespace {

// Implementer and part numbers as ARM's Architecture Reference Manual (the MIDR_EL1 register)
// and each vendor's own documentation give them; the Linux kernel lists the same numbers in
// arch/arm64/include/asm/cputype.h.
const ArmImplementer implementers[] = {
    // The cores of ARM's own designs, which most ARM machines are built from.
    {0x41,
     "ARM",
     {
         {0xc05, "Cortex-A5"},   {0xc07, "Cortex-A7"},   {0xc08, "Cortex-A8"},
         {0xc09, "Cortex-A9"},   {0xc0d, "Cortex-A12"},  {0xc0e, "Cortex-A17"},
         {0xc0f, "Cortex-A15"},  {0xd01, "Cortex-A32"},  {0xd02, "Cortex-A34"},
         {0xd03, "Cortex-A53"},  {0xd04, "Cortex-A35"},  {0xd05, "Cortex-A55"},
         {0xd06, "Cortex-A65"},  {0xd07, "Cortex-A57"},  {0xd08, "Cortex-A72"},
         {0xd09, "Cortex-A73"},  {0xd0a, "Cortex-A75"},  {0xd0b, "Cortex-A76"},
         {0xd0c, "Neoverse-N1"}, {0xd0d, "Cortex-A77"},  {0xd0e, "Cortex-A76AE"},
         {0xd40, "Neoverse-V1"}, {0xd41, "Cortex-A78"},  {0xd42, "Cortex-A78AE"},
         {0xd44, "Cortex-X1"},   {0xd46, "Cortex-A510"}, {0xd47, "Cortex-A710"},
         {0xd48, "Cortex-X2"},   {0xd49, "Neoverse-N2"}, {0xd4a, "Neoverse-E1"},
         {0xd4b, "Cortex-A78C"}, {0xd4d, "Cortex-A715"}, {0xd4e, "Cortex-X3"},
         {0xd4f, "Neoverse-V2"}, {0xd80, "Cortex-A520"}, {0xd81, "Cortex-A720"},
         {0xd82, "Cortex-X4"},   {0xd84, "Neoverse-V3"}, {0xd85, "Cortex-X925"},
         {0xd87, "Cortex-A725"},
     }},
    {0x42, "Broadcom", {}},
    {0x43, "Cavium", {}},
    {0x46, "Fujitsu", {}},
    {0x48, "HiSilicon", {}},
    {0x4e, "NVIDIA", {}},
    {0x50, "APM", {}},
    {0x51, "Qualcomm", {}},
    {0x53, "Samsung", {}},
    {0x56, "Marvell", {}},
    {0x61, "Apple", {}},
    {0x66, "Faraday", {}},
    {0x69, "Intel", {}},
    {0x6d, "Microsoft", {}},
    {0x70, "Phytium", {}},
    {0xc0, "Ampere", {}},
};

std::string hex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

} // namespace

std::span<const ArmImplementer> armImplementers() {
    return implementers;
}

std::string armCpuName(unsigned long implementer, unsigned long part, int variant) {
    for (const ArmImplementer& known : implementers) {
        if (known.number != implementer) {
            continue;
        }
        for (const ArmPart& design : known.parts) {
            if (design.number == part &&
                (design.variant == anyVariant || design.variant == variant)) {
                const std::string_view vendor =
                    design.vendor.empty() ? known.vendor : design.vendor;
                return std::string(vendor) + " " + std::string(design.name);
            }
        }
        return std::string(known.vendor) + " part " + hex(part);
    }
    return "CPU implementer " + hex(implementer) + " part " + hex(part);
}

} // namespace hwsummary::standin
