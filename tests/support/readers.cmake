# SPDX-License-Identifier: GPL-3.0-or-later
# The real readers the barcode tests decode with, and libzint to compare the
# encoder with. Test-only packages: a missing one skips its tests here, at
# configure time, and says so.
if(CMAKE_CROSSCOMPILING)
  # The Windows build has no readers of its own; the host's would not link.
  message(STATUS "Barcode reader tests skipped when cross-compiling")
  return()
endif()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(ZBAR QUIET IMPORTED_TARGET zbar)
  pkg_check_modules(ZXING QUIET IMPORTED_TARGET zxing)
endif()
find_path(ZINT_INCLUDE_DIR zint.h)
find_library(ZINT_LIBRARY zint)

if(ZBAR_FOUND AND ZXING_FOUND)
  add_library(test_readers STATIC support/readers.h support/zbar_reader.cpp
                                  support/zxing_reader.cpp)
  target_include_directories(test_readers PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_readers PRIVATE PkgConfig::ZBAR PkgConfig::ZXING)
  target_compile_features(test_readers PUBLIC cxx_std_20)
  vantrel_warnings(test_readers)
else()
  message(STATUS "Barcode reader tests skipped: libzbar-dev and libzxing-dev "
                 "are needed (scripts/install-deps.sh)")
endif()
if(ZINT_INCLUDE_DIR AND ZINT_LIBRARY)
  add_library(test_zint STATIC ${CMAKE_CURRENT_LIST_DIR}/zint_runs.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/zint_runs.h)
  target_include_directories(test_zint PUBLIC ${PROJECT_SOURCE_DIR})
  target_include_directories(test_zint SYSTEM PRIVATE ${ZINT_INCLUDE_DIR})
  target_link_libraries(test_zint PUBLIC GTest::gtest PRIVATE ${ZINT_LIBRARY})
  vantrel_warnings(test_zint)
else()
  message(STATUS "Encoder comparison with libzint skipped: libzint-dev is "
                 "needed (scripts/install-deps.sh)")
endif()
