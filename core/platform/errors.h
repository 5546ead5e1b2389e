// SPDX-License-Identifier: GPL-3.0-or-later
// The failures the sequence library reports, and the text a caller reports
// them with. what() is that text before ErrorBoxText adds its final period.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// "Stream write error"
class StreamWriteError : public SequenceError {
 public:
  StreamWriteError() : SequenceError("Stream write error") {}
};

// A failure's message as the user is shown it: a period is added when the
// last character sorts after the period in byte order.
std::string ErrorBoxText(std::string_view message);

}  // namespace vantrel
