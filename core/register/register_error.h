// SPDX-License-Identifier: GPL-3.0-or-later
// A register that cannot be used, or a request it cannot take, in the words
// the user reads (naming the register). Thrown before the job writes
// anything.
#pragma once

#include <stdexcept>
#include <string>

namespace vantrel {

class RegisterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name as the register's messages show it: in double quotes.
std::string Quoted(const std::string& text);

// The refusals every store words alike, whatever database it is on.
RegisterError NewerRegisterError(const std::string& name, int version);
RegisterError BusyRegisterError(const std::string& name, int seconds);

}  // namespace vantrel
