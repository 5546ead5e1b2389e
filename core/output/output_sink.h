// SPDX-License-Identifier: GPL-3.0-or-later
// Where the label writers put their bytes: a file saved safely, or memory
// for the tests and for whatever wants the bytes itself.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

class SafeFileWriter;

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Takes every byte or throws; a writer stops at the first throw.
  virtual void Write(std::string_view bytes) = 0;
};

class StringSink final : public OutputSink {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Into a SafeFileWriter, which the caller commits or drops afterwards.
class SafeFileSink final : public OutputSink {
 public:
  explicit SafeFileSink(SafeFileWriter& writer) : writer_(writer) {}
  void Write(std::string_view bytes) override;

 private:
  SafeFileWriter& writer_;
};

}  // namespace vantrel
