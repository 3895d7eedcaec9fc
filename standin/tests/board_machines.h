// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fixture machines of the Linux architectures the packages are built for, beside the x86 and
// arm64 ones of cpu_machine.h: the processor part (sys/devices/system/cpu, /proc/cpuinfo and
// the firmware folders) of a typical machine of each, as its architecture's kernel gives it.
#pragma once

#include <string>

namespace hwsummary::standin::fixture {

// Writes the processors of the machine of that kind under root: "armhf-board" (a Raspberry
// Pi 3 on a 32-bit ARM kernel), "riscv-board" (a StarFive VisionFive 2), "loongson3" (a
// Loongson-3A4000 desktop, MIPS64), "power9" (a POWER9 partition under PowerVM, SMT4) or
// "s390-guest" (a z/VM guest of four CPUs on a z15). False for an unknown kind.
bool writeBoardMachine(const std::string& kind, const std::string& root);

} // namespace hwsummary::standin::fixture
