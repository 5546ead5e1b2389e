// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/register_uri.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vantrel {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return lower;
}

// How long the scheme is, or 0 when text is not a server's URI.
std::size_t SchemeLength(const std::string& text) {
  const std::string lower = Lower(std::string_view(text).substr(0, 13));
  for (const std::string_view scheme : kSchemes) {
    if (lower.starts_with(scheme)) {
      return scheme.size();
    }
  }
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// libpq decodes %XX in a parameter's name too: "pass%77ord" is a password.
std::string Decoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded +=
          static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// A URI without its password, and whether it had one.
struct WithoutPassword {
  std::string shown;
  bool hadPassword = false;
};

WithoutPassword DropPassword(const std::string& text) {
  const std::size_t scheme = SchemeLength(text);
  if (scheme == 0) {
    return {text, false};
  }
  WithoutPassword result;
  std::string& shown = result.shown;
  shown = text.substr(0, scheme);
  // libpq ends the user's part at the first '@' before any '/' (so a '?'
  // may be in the password); a password typed with a bare '@' or '/' in it
  // is still one to its user, so the part goes up to the last '@' before
  // the parameters too: whichever ends later.
  std::size_t at = scheme;
  std::size_t credentials = text.rfind('@', text.find('?', at));
  if (credentials != std::string::npos && credentials < at) {
    credentials = std::string::npos;
  }
  if (const std::size_t first = text.find_first_of("@/", at);
      first != std::string::npos && text[first] == '@' &&
      (credentials == std::string::npos || first > credentials)) {
    credentials = first;
  }
  if (credentials != std::string::npos) {
    const std::string_view user =
        std::string_view(text).substr(at, credentials - at);
    result.hadPassword = user.find(':') != std::string_view::npos;
    shown.append(user.substr(0, user.find(':'))).append(1, '@');
    at = credentials + 1;
  }
  const std::size_t query = text.find('?', at);
  shown.append(text, at,
               query == std::string::npos ? std::string::npos : query - at);
  if (query == std::string::npos) {
    return result;
  }
  std::string kept;
  for (std::size_t from = query + 1; from <= text.size();) {
    std::size_t end = text.find('&', from);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string_view parameter =
        std::string_view(text).substr(from, end - from);
    if (Lower(Decoded(parameter.substr(0, parameter.find('=')))) !=
        "password") {
      kept.append(kept.empty() ? "" : "&").append(parameter);
    } else {
      result.hadPassword = true;
    }
    from = end + 1;
  }
  if (!kept.empty()) {
    shown.append(1, '?').append(kept);
  }
  return result;
}

}  // namespace

bool IsServerRegister(const std::string& text) {
  return SchemeLength(text) != 0;
}

std::string ShownRegisterName(const std::string& text) {
  return DropPassword(text).shown;
}

bool CarriesPassword(const std::string& text) {
  return DropPassword(text).hadPassword;
}

}  // namespace vantrel
