// The failures the sequence library reports. what() is the text the user
// reads, before ErrorBoxText adds its final period.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace vantrel
