// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/register_path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/register/register_error.h"

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace fs = std::filesystem;

namespace {

fs::path PathFromUtf8(const std::string& text) {
#ifdef _WIN32
  return fs::path(WideFromUtf8(text));
#else
  return fs::path(text);
#endif
}

std::string Utf8FromPath(const fs::path& path) {
#ifdef _WIN32
  return Utf8FromWide(path.native());
#else
  return path.native();
#endif
}

// An environment variable as UTF-8; empty when unset.
std::string Environment(const char* name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(WideFromUtf8(name).c_str());
  return value == nullptr ? std::string() : Utf8FromWide(value);
#else
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
#endif
}

}  // namespace

std::string RegisterPath(const std::string& given) {
  if (!given.empty()) {
    return given;
  }
  if (std::string env = Environment("VANTREL_REGISTER"); !env.empty()) {
    return env;
  }
#ifdef _WIN32
  const std::string base = Environment("APPDATA");
  if (base.empty()) {
    throw RegisterError(
        "não há pasta de dados do usuário (APPDATA) para o registro: "
        "indique um com --register");
  }
  return Utf8FromPath(PathFromUtf8(base) / L"Vantrel" / L"registro.sqlite");
#else
  std::string base = Environment("XDG_DATA_HOME");
  // The XDG rule: a relative value is to be ignored.
  if (base.empty() || base.front() != '/') {
    const std::string home = Environment("HOME");
    if (home.empty()) {
      throw RegisterError(
          "não há pasta pessoal (HOME) para o registro: indique um com "
          "--register");
    }
    base = home + "/.local/share";
  }
  return base + "/vantrel/registro.sqlite";
#endif
}

bool RegisterFileExists(const std::string& path) {
  std::error_code error;
  return fs::exists(PathFromUtf8(path), error);
}

void PrepareRegisterFile(const std::string& path) {
  const fs::path file = PathFromUtf8(path);
  const fs::path folder = file.parent_path();
  std::error_code error;
  if (!folder.empty() && !fs::is_directory(folder, error)) {
    // Each folder made here is the user's alone. The root is not asked
    // about: Windows' C runtime says a bare drive ("C:") is no folder.
    fs::path made = folder.root_path();
    for (const fs::path& part : folder.relative_path()) {
      made /= part;
      if (fs::is_directory(made, error)) {
        continue;
      }
      std::error_code cannot;
      if (!fs::create_directory(made, cannot) &&
          !fs::is_directory(made, error)) {
        if (!cannot) {
          cannot = std::make_error_code(std::errc::not_a_directory);
        }
        throw RegisterError("não foi possível criar a pasta do registro " +
                            Quoted(path) + " (" + Utf8FromPath(made) + ": " +
                            cannot.message() + ")");
      }
      fs::permissions(made, fs::perms::owner_all, error);
    }
  }
#ifdef _WIN32
  // The user's own folder under %APPDATA% keeps others out.
  (void)error;
#else
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    throw RegisterError("não foi possível criar o registro " + Quoted(path) +
                        " (" + std::strerror(errno) + ")");
  }
#endif
}

}  // namespace vantrel
