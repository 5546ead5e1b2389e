// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/log_fields.h"

#include <algorithm>

#include "core/verify/log_lines.h"

namespace vantrel {

namespace {

// The order of this list decides, not the position in the line: "1,5;2" splits at ';'. With no
// separator present, ';' is returned and the line stays one field.
char SeparatorOf(std::string_view line) {
  for (const char separator : {';', '\t', ','}) {
    if (line.find(separator) != std::string_view::npos) {
      return separator;
    }
  }
  return ';';
}

// Blanks go first so that the quotes are outermost; blanks inside the quotes stay. The size test
// keeps a lone quote from counting as a pair.
std::string_view Cleaned(std::string_view field) {
  while (!field.empty() && IsLogBlank(field.front())) {
    field.remove_prefix(1);
  }
  while (!field.empty() && IsLogBlank(field.back())) {
    field.remove_suffix(1);
  }
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

// fn(std::string_view field, int column) for each field, from column 1,
// until it returns false.
template <typename Fn>
void ForEachField(std::string_view line, Fn&& fn) {
  const char separator = SeparatorOf(line);
  for (int column = 1;; ++column) {
    // At npos the substr takes all that is left, the last field. A line ending in a separator has
    // an empty field after it, and an empty line has one empty field.
    const auto end = line.find(separator);
    if (!fn(Cleaned(line.substr(0, end)), column) ||
        end == std::string_view::npos) {
      return;
    }
    line.remove_prefix(end + 1);
  }
}

}  // namespace

std::optional<std::string_view> LogField(std::string_view line, int column) {
  std::optional<std::string_view> found;
  ForEachField(line, [&](std::string_view field, int at) {
    if (at == column) {
      found = field;
    }
    // Stops at the wanted column; one below 1 ends after the first field with nothing found.
    return at < column;
  });
  return found;
}

std::size_t AimPrefixBytes(std::string_view code) {
  if (code.size() >= 3 && code[0] == ']' &&
      ((code[1] >= 'A' && code[1] <= 'Z') ||
       (code[1] >= 'a' && code[1] <= 'z')) &&
      code[2] >= '0' && code[2] <= '9') {
    return 3;
  }
  return 0;
}

bool LooksLikeCode(std::string_view code) {
  // "]I0" before 14 digits is 17 bytes and still passes.
  code.remove_prefix(AimPrefixBytes(code));
  return (code.size() == 13 || code.size() == 14) &&
         std::all_of(code.begin(), code.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int CodeColumn(std::string_view line) {
  int found = 0;
  int codes = 0;
  int columns = 0;
  ForEachField(line, [&](std::string_view field, int column) {
    columns = column;
    if (LooksLikeCode(field)) {
      found = column;
      ++codes;
    }
    // A second code settles the answer as 0, so the scan may end before columns is complete.
    return codes < 2;
  });
  // A code alone on its line also gives 0.
  return columns > 1 && codes == 1 ? found : 0;
}

}  // namespace vantrel
