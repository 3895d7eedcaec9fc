# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# Cross-compiling for 32-bit Windows (x86) with MinGW-w64 (Debian: g++-mingw-w64-i686-posix).
# The same set-up as the 64-bit toolchain, with the i686 compilers. A 32-bit program runs on
# 32-bit and 64-bit Windows, and on ARM64 Windows through its x86 emulation.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HWSUMMARY_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64.cmake)

# Large-address-aware: 4 GiB of address space on 64-bit Windows (3 GiB on 32-bit Windows booted
# with /3GB) rather than 2 GiB, for a listing's capture of up to 512 MiB beside the program.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
