// SPDX-License-Identifier: GPL-3.0-or-later
// What a save leaves behind when it cannot be made or is not finished, the
// same on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <cerrno>
#endif

#include "core/platform/safe_file_writer.h"
#include "core/sequence/sequence_file.h"
#include "tests/support/file_fixture.h"

using namespace vantrel;
using test::CreateMessage;
using test::MessageOf;
namespace fs = std::filesystem;

namespace {

// The system's error codes behind the creation failures every system has.
#ifdef _WIN32
constexpr unsigned long kNoFolder = ERROR_PATH_NOT_FOUND;
constexpr unsigned long kIsFolder = ERROR_ACCESS_DENIED;
constexpr unsigned long kReadOnly = ERROR_ACCESS_DENIED;
#else
constexpr unsigned long kNoFolder = ENOENT;
constexpr unsigned long kIsFolder = EISDIR;
constexpr unsigned long kReadOnly = EACCES;
#endif

}  // namespace

TEST_F(SafeWriter, CreationFailuresNameTheFullPathAndTheSystemReason) {
  const std::string missing = Path("no-such-folder/Dados-005-a-012.txt");
  const std::string message =
      MessageOf([&] { WriteSequenceFile(missing, "x"); });
  EXPECT_EQ(message, CreateMessage(missing, kNoFolder));
  EXPECT_EQ(ErrorBoxText(message), message + ".");

  fs::create_directory(test::FromUtf8(Path("folder")));
  EXPECT_EQ(MessageOf([&] { WriteSequenceFile(Path("folder"), "x"); }),
            CreateMessage(Path("folder"), kIsFolder));

  // A relative name is shown resolved against the current folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  const std::string relative =
      MessageOf([] { WriteSequenceFile("sub/../nowhere/x.txt", "x"); });
  fs::current_path(cwd);
  EXPECT_EQ(relative, CreateMessage(Path("nowhere/x.txt"), kNoFolder));
  EXPECT_EQ(Entries(), std::set<std::string>{"folder"});
}

TEST_F(SafeWriter, ReadOnlyFileIsNeitherReplacedNorTouched) {
  const std::string path = Path("locked.txt");
  Put(path, "keep me");
  fs::permissions(test::FromUtf8(path),
                  fs::perms::owner_read | fs::perms::group_read);
  const std::string message =
      MessageOf([&] { WriteSequenceFile(path, "lost"); });
  EXPECT_EQ(message, CreateMessage(path, kReadOnly));
  // The system's words reach the window as UTF-8 whatever its language.
  EXPECT_TRUE(test::IsUtf8(message)) << message;
  EXPECT_EQ(Read(path), "keep me");
  EXPECT_EQ(Entries(), std::set<std::string>{"locked.txt"});
}

TEST_F(SafeWriter, UncommittedWriterLeavesNothing) {
  const std::string path = Path("kept.txt");
  Put(path, "before");
  {
    SafeFileWriter writer(path);
    writer.Write("half of a list");
  }
  EXPECT_EQ(Read(path), "before");
  {
    SafeFileWriter writer(Path("never.txt"));
    writer.Write("x");
    writer.Abort();
  }
  EXPECT_EQ(Entries(), std::set<std::string>{"kept.txt"});
}
