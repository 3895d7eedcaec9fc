# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# The tests of a cross build for another Linux architecture (presets arm64, armhf, s390x):
# GoogleTest built from source with the cross compilers, since the build machine's libgtest is
# of its own architecture. ctest runs the test programs through the toolchain's emulator (qemu-user).
set(HWSUMMARY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target")
if(NOT EXISTS ${HWSUMMARY_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "The tests of a cross build need the GoogleTest sources (googletest in "
                      "${HWSUMMARY_GTEST_SOURCE}); install them, or configure with "
                      "-DHWSUMMARY_TESTS=OFF.")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${HWSUMMARY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
