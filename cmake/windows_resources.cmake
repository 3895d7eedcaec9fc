# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# hwsummary.exe's resources, compiled in with windres: a version resource from the project's
# version and the banner's credit, the application manifest and the icon.
enable_language(RC)

# The banner's title and credit (src/main.cpp), as the version resource shows them.
set(HWSUMMARY_TITLE "查看硬件(CPU、内存、硬盘)小工具")
set(HWSUMMARY_CREDIT "硬件小工具开发组")
# The LICENSE's notice, with the credit beside the English name.
set(HWSUMMARY_COPYRIGHT "Copyright © 2026 hwsummary developers (${HWSUMMARY_CREDIT}). MIT License")
set(HWSUMMARY_DESCRIPTION "hwsummary: a summary of the processors, memory modules and disks")
set(HWSUMMARY_VERSION_QUAD
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(HWSUMMARY_VERSION_QUAD_DOTS
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")

set(HWSUMMARY_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)
# Drawn by make_icon.py in the same folder; rerun it after changing the drawing.
set(HWSUMMARY_ICON ${HWSUMMARY_RESOURCE_DIR}/hwsummary.ico)
set(HWSUMMARY_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/hwsummary.manifest)
# The manifest names the program's processor: x86 for the 32-bit build, amd64 for the 64-bit one.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(HWSUMMARY_MANIFEST_ARCH x86)
else()
  set(HWSUMMARY_MANIFEST_ARCH amd64)
endif()
configure_file(${HWSUMMARY_RESOURCE_DIR}/hwsummary.manifest.in ${HWSUMMARY_MANIFEST} @ONLY)
configure_file(${HWSUMMARY_RESOURCE_DIR}/hwsummary.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/hwsummary.rc @ONLY)
target_sources(hwsummary PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/hwsummary.rc)
# windres reads the icon and the manifest itself: rebuild the resources when either changes.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/hwsummary.rc PROPERTIES
  OBJECT_DEPENDS "${HWSUMMARY_ICON};${HWSUMMARY_MANIFEST}")
