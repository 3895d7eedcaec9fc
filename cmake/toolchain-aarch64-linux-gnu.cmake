# Cross-compiling for 64-bit ARM Linux (Debian's arm64) with Debian's cross compilers
# (g++-aarch64-linux-gnu), for the arm64 package and its tests. The build tree's programs run
# under qemu-user (qemu-user-static). Every program is linked statically, the test programs too:
# with qemu's -L prefix, which a dynamic program needs to find its loader, qemu would also take
# "/" itself for the cross compilers' tree, and the stand-in's tests of this machine would read
# that tree instead of the machine's own /sys and /proc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(HWSUMMARY_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${HWSUMMARY_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HWSUMMARY_CROSS_TRIPLE}-g++)

# Libraries and headers from the cross tree only; programs (python, qemu) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HWSUMMARY_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# The package's architecture in Debian's name (CPack would take the build machine's).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
