// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vantrel {

void AppendDecimal(std::string& out, double value, int decimals, char mark) {
  constexpr std::int64_t kPowers[] = {1,         10,        100,     1000,
                                      10000,     100000,    1000000, 10000000,
                                      100000000, 1000000000};
  if (decimals < 0) {
    decimals = 0;
  } else if (decimals > 9) {
    decimals = 9;
  }
  // Finite values of a page (a few metres at most) only; anything else
  // would be a bug upstream, written as 0 rather than as garbage.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) {
    value = 0;
  }
  const std::int64_t scale = kPowers[decimals];
  std::int64_t scaled = std::llround(value * static_cast<double>(scale));
  if (scaled < 0) {
    out.push_back('-');
    scaled = -scaled;
  }
  std::int64_t whole = scaled / scale;
  std::int64_t fraction = scaled % scale;
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (n > 0) {
    out.push_back(digits[--n]);
  }
  if (fraction == 0) {
    return;
  }
  int places = decimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --places;
  }
  out.push_back(mark);
  for (int i = places - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(digits, static_cast<std::size_t>(places));
}

std::optional<double> ParseDecimal(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto trim = [&](std::string_view t) {
    while (!t.empty() && blank(t.front())) {
      t.remove_prefix(1);
    }
    while (!t.empty() && blank(t.back())) {
      t.remove_suffix(1);
    }
    return t;
  };
  text = trim(text);
  if (text.size() >= 2) {
    const std::string_view unit = text.substr(text.size() - 2);
    if ((unit[0] == 'm' || unit[0] == 'M') &&
        (unit[1] == 'm' || unit[1] == 'M')) {
      text = trim(text.substr(0, text.size() - 2));
    }
  }
  // from_chars reads '.' in every locale; the comma becomes one.
  std::string plain(text);
  bool mark = false;
  bool digit = false;
  for (char& c : plain) {
    if (c == ',' || c == '.') {
      if (mark) {
        return std::nullopt;
      }
      mark = true;
      c = '.';
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] =
      std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string DecimalText(double value, int decimals, char mark) {
  std::string text;
  AppendDecimal(text, value, decimals, mark);
  return text;
}

std::string MmText(double mm) { return DecimalText(mm, 3, ','); }

}  // namespace vantrel

namespace vantrel {

std::string GivenText(double value) {
  // Fixed notation, shortest that reads back as the same double: the digits
  // the user typed, since those parse to this double too.
  char digits[400];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::fixed);
  if (ec != std::errc()) {
    return MmText(value);
  }
  std::string text(digits, end);
  if (const auto point = text.find('.'); point != std::string::npos) {
    text[point] = ',';
  }
  return text;
}

}  // namespace vantrel
