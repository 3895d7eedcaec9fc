# The Windows tests of a cross build: GoogleTest built from source with the same compilers, and
# every test program run under Wine, in a Wine prefix of the build tree (no HOME, no display).
find_program(HWSUMMARY_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(HWSUMMARY_WINE NAMES wine64 wine)
set(HWSUMMARY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for Windows")
if(NOT HWSUMMARY_WINE OR NOT EXISTS ${HWSUMMARY_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests need Wine (wine64) and the GoogleTest sources "
                      "(googletest in ${HWSUMMARY_GTEST_SOURCE}); install them, or configure "
                      "with -DHWSUMMARY_TESTS=OFF to build hwsummary.exe alone.")
endif()
set(HWSUMMARY_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(HWSUMMARY_WINE_ENV WINEPREFIX=${HWSUMMARY_WINEPREFIX} WINEDEBUG=-all)
# Test programs (and GoogleTest's listing of them) start through this. under_wine.py runs a
# program once more when Wine itself failed after it, in its own teardown.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env ${HWSUMMARY_WINE_ENV} ${Python3_EXECUTABLE}
    ${PROJECT_SOURCE_DIR}/tests/helpers/under_wine.py ${HWSUMMARY_WINE})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${HWSUMMARY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Runs a program with the environment changed first, since Wine takes PATH and PATHEXT from
# its registry.
add_executable(env_exec helpers/env_exec_windows.cpp)
target_link_libraries(env_exec PRIVATE hwsummary_core)
set_target_properties(env_exec PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/helpers)

