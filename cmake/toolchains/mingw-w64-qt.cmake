# SPDX-License-Identifier: GPL-3.0-or-later
# Compilers for building Qt and QScintilla for 64-bit Windows
# (scripts/build-qt-windows.sh). Kept apart from mingw-w64-vantrel.cmake
# on purpose: this file is part of the Qt cache key, so editing the project's
# own toolchain does not force a Qt rebuild. No emulator here: Qt's build
# runs its tools from the host Qt and must never start a Windows program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# POSIX threads: std::thread and std::mutex work, which the win32 flavour
# of Debian's mingw-w64 lacks.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# QScintilla is built against the Qt just installed: its prefix must be a
# root too, or the ONLY modes below would hide it.
if(CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
