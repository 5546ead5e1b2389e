// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/cups_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <thread>
#include <vector>

extern char** environ;

namespace vantrel::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kCupsPdfConf = "/etc/cups/cups-pdf.conf";

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "/root";
}

}  // namespace

CupsServer::CupsServer() {
  if (geteuid() != 0) {
    problem_ = "cupsd only starts as root";
    return;
  }
  for (const char* needed : {kCupsd, kLpadmin, kPpd, kCupsPdfConf,
                             "/usr/lib/cups/backend/cups-pdf"}) {
    if (!fs::exists(needed)) {
      problem_ = std::string(needed) +
                 " is not installed (packages cups, printer-driver-cups-pdf)";
      return;
    }
  }
  const fs::path root = dir_.Path();
  // The filters, run as lp, go through the folder.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log"}) {
    fs::create_directories(root / sub);
  }
  socket_ = (root / "sock").string();
  WriteFile(root / "conf/cupsd.conf",
            "Listen " + socket_ +
                "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                "PreserveJobFiles Yes\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
  const std::string r = root.string();
  WriteFile(root / "conf/cups-files.conf",
            "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nTempDir " +
                r + "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r +
                "/state\nErrorLog " + r + "/log/error_log\nAccessLog " + r +
                "/log/access_log\nPageLog " + r +
                "/log/page_log\nUser lp\nGroup lp\n");
  const std::string conf = (root / "conf/cupsd.conf").string();
  const std::string files = (root / "conf/cups-files.conf").string();
  std::vector<char*> argv = {const_cast<char*>(kCupsd),
                             const_cast<char*>("-f"),
                             const_cast<char*>("-c"),
                             const_cast<char*>(conf.c_str()),
                             const_cast<char*>("-s"),
                             const_cast<char*>(files.c_str()),
                             nullptr};
  if (posix_spawn(&pid_, kCupsd, nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    problem_ = "cupsd could not be started";
    return;
  }
  for (int waited = 0; waited < 300 && !fs::exists(socket_); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!fs::exists(socket_)) {
    problem_ = "cupsd did not start: " + ReadFile(root / "log/error_log");
    return;
  }
  ProcessOptions env;
  env.environment = {Environment()};
  const ProcessResult admin = RunProgram(
      kLpadmin, {"-p", queue_, "-v", "cups-pdf:/", "-P", kPpd, "-E"}, env);
  if (admin.exitCode != 0) {
    problem_ = "lpadmin failed: " + admin.err;
    return;
  }
  out_ = Home() + "/PDF";
  std::smatch out;
  const std::string conf_text = ReadFile(kCupsPdfConf);
  if (std::regex_search(conf_text, out,
                        std::regex(R"((^|\n)Out\s+([^\n]+))"))) {
    std::string folder = out[2].str();
    const std::size_t home = folder.find("${HOME}");
    if (home != std::string::npos) {
      folder.replace(home, 7, Home());
    }
    out_ = folder;
  }
}

CupsServer::~CupsServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

fs::path CupsServer::WaitForFile(fs::file_time_type since,
                                 const std::string& part) const {
  // cups-pdf writes the file as Ghostscript makes it, then changes its
  // owner: a file is taken once it ends as a PDF ends and has stopped
  // growing, which on a busy machine may be seconds after it appears.
  std::error_code error;
  fs::path found;
  std::uintmax_t size = 0;
  for (int waited = 0; waited < 300; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (found.empty()) {
      for (const auto& entry : fs::directory_iterator(out_, error)) {
        if (entry.path().extension() == ".pdf" &&
            entry.path().filename().string().find(part) != std::string::npos &&
            entry.last_write_time(error) >= since) {
          found = entry.path();
        }
      }
      continue;
    }
    const std::uintmax_t now = fs::file_size(found, error);
    if (!error && now > 0 && now == size) {
      const std::string bytes = ReadFile(found);
      if (bytes.find("%%EOF", bytes.size() > 1024 ? bytes.size() - 1024 : 0) !=
          std::string::npos) {
        return found;
      }
    }
    size = error ? 0 : now;
  }
  return {};
}

void CupsServer::RemoveFiles(const std::string& part) const {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(out_, error)) {
    if (entry.path().filename().string().find(part) != std::string::npos) {
      fs::remove(entry.path(), error);
    }
  }
}

std::vector<std::string> CupsServer::JobDocuments(int id) const {
  std::vector<std::string> documents;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-%03d", id, n);
    const fs::path file = dir_.Path() / "spool" / name;
    if (!fs::exists(file)) {
      return documents;
    }
    documents.push_back(ReadFile(file));
  }
}

}  // namespace vantrel::test
