# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The -posix compilers have the POSIX thread model, which std::thread needs.
set(CMAKE_SYSTEM_NAME Windows)
# The 32-bit toolchain (toolchain-mingw-w64-i686.cmake) sets these two and includes this file.
if(NOT DEFINED HWSUMMARY_MINGW_TRIPLE)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(HWSUMMARY_MINGW_TRIPLE x86_64-w64-mingw32)
endif()
set(CMAKE_C_COMPILER ${HWSUMMARY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HWSUMMARY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HWSUMMARY_MINGW_TRIPLE}-windres)

# Libraries and headers from the MinGW tree only; programs (python, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HWSUMMARY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
