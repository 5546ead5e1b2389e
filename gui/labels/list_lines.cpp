// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/list_lines.h"

bool ListLineReader::Next(std::string_view& line) {
  if (at_ >= text_.size()) {
    return false;
  }
  const std::size_t end = text_.find_first_of("\r\n", at_);
  if (end == std::string_view::npos) {
    line = text_.substr(at_);
    at_ = text_.size();
  } else {
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') {
      ++at_;
    }
  }
  ++next_;
  return true;
}
