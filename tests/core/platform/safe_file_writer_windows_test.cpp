// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows writer: devices, and files other programs hold for a moment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/platform/safe_file_writer.h"
#include "core/platform/windows_api.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequence_file.h"
#include "tests/support/file_fixture.h"

using namespace vantrel;
using test::MessageOf;
namespace fs = std::filesystem;

TEST_F(SafeWriter, NullDeviceIsWrittenInPlace) {
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  for (const char* name : {"NUL", "nul", "\\\\.\\NUL"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MessageOf([&] { WriteSequenceFile(name, SequenceText(0, 99)); }),
              "(no error)");
  }
  fs::current_path(cwd);
  EXPECT_EQ(Entries(), std::set<std::string>{});
}

// Indexers and virus scanners hold a file for a moment just when it is
// replaced; the save waits for them instead of failing.
TEST_F(SafeWriter, FileHeldForAMomentIsStillReplaced) {
  const std::string path = Path("held.txt");
  Put(path, "old");
  SafeFileWriter writer(path);
  writer.Write("new");
  HANDLE held = ::CreateFileW(test::FromUtf8(path).c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::CloseHandle(held);
  });
  EXPECT_EQ(MessageOf([&] { writer.Commit(); }), "(no error)");
  release.join();
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Entries(), std::set<std::string>{"held.txt"});
}
