# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threading flavour, which has std::thread) and runs what it builds under
# Wine, so that CTest and gtest_discover_tests work as on the build machine.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-vantrel.cmake ...
# The compilers and the find roots are those Qt and QScintilla for Windows
# are built with (scripts/build-qt-windows.sh), where the Windows Qt and
# QScintilla prefixes passed in CMAKE_PREFIX_PATH become roots too.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-qt.cmake)

# The runtime goes into each .exe: nothing to copy next to the programs, and
# Wine needs no path to mingw's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# That Qt runs its build tools (moc, rcc, uic) from the Debian Qt of the
# same version installed here.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt for a cross-built Qt")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "CMake packages of the host Qt")

find_program(VANTREL_WINE NAMES wine64 wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_WINE})

# Debian ships GoogleTest as sources only for other targets: tests build it
# from there with this toolchain.
set(VANTREL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources to build for the target")
