// SPDX-License-Identifier: GPL-3.0-or-later
// The failures the sequence library reports, and the text a caller reports
// them with. what() is that text before ErrorBoxText adds its final period.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vantrel {

class SequenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Cannot create file \"<full path>\". <system description>"
class FileCreateError : public SequenceError {
 public:
  FileCreateError(const std::string& fullPath, const std::string& systemText)
      : SequenceError("Cannot create file \"" + fullPath + "\". " +
                      systemText) {}
};

// "Stream write error". The message stays the same whatever went wrong; the
// system's own words for it (a full disk, a file-size limit) come apart, so
// that a caller may say them without changing the message.
class StreamWriteError : public SequenceError {
 public:
  explicit StreamWriteError(std::string reason = {})
      : SequenceError("Stream write error"), reason_(std::move(reason)) {}
  // The system's description of the failed write, or empty when it gave
  // none.
  const std::string& Reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

// A file that can only be written in place, and whose content could not be
// copied aside first: refused before anything was written. The system's
// description of why comes inside the text.
class InPlaceCopyError : public SequenceError {
 public:
  InPlaceCopyError(const std::string& fullPath, const std::string& systemText)
      : SequenceError("\"" + fullPath +
                      "\" só pode ser regravado no próprio lugar, e não foi "
                      "possível guardar antes uma cópia do conteúdo atual (" +
                      systemText + "); o arquivo não foi alterado") {}
};

// The message of a failure that ended an action, as text to show: running
// out of memory is said in words, not as the library's type name.
std::string FailureMessage(const std::exception& failure);

// A failure's message as the user is shown it: a period is added when the
// last character sorts after the period in byte order.
std::string ErrorBoxText(std::string_view message);

}  // namespace vantrel
