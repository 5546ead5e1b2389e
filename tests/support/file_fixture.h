// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the sequence file and of the safe writer share: a
// scratch folder with whole-file reads and writes, and the message of the
// failure an action ends with.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/platform/errors.h"
#include "tests/support/test_support.h"

namespace vantrel::test {

class FileFixture : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  static std::string Read(const std::string& path) {
    return ReadFile(FromUtf8(path));
  }
  static void Put(const std::string& path, const std::string& bytes) {
    WriteFile(FromUtf8(path), bytes);
  }
  std::set<std::string> Entries() const { return dir_.Entries(); }

  TempDir dir_;
};

// "Cannot create file" with the system's own words for code.
inline std::string CreateMessage(const std::string& path, unsigned long code) {
  return "Cannot create file \"" + path + "\". " + SystemText(code);
}

// The message of the SequenceError that action ends with, or "(no error)".
template <typename F>
std::string MessageOf(F&& action) {
  try {
    action();
  } catch (const SequenceError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace vantrel::test

// The suites that use it, named after the file they test.
using SequenceFile = vantrel::test::FileFixture;
using SafeWriter = vantrel::test::FileFixture;
