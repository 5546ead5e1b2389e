// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS scheduler of the tests' own (Debian's cups): cupsd on a socket in
// a scratch folder with one cups-pdf queue (printer-driver-cups-pdf),
// stopped when the object goes. cupsd runs its filters as the lp user and
// so only starts as root (as CI runs). cups-pdf writes each job's PDF to
// the folder its configuration names (~/PDF), shared with every other
// scheduler of the machine: a test finds its own by time and name. cups-pdf
// makes a file of each document, so a job of several is checked in the
// scheduler's spool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace vantrel::test {

class CupsServer {
 public:
  // Starts it; Problem() says why when it could not.
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Empty when the scheduler runs with its queue.
  const std::string& Problem() const { return problem_; }
  const std::string& Queue() const { return queue_; }
  // "CUPS_SERVER=socket": the environment a program prints to it with.
  std::string Environment() const { return "CUPS_SERVER=" + socket_; }
  // A socket no scheduler listens on.
  std::string NoServerEnvironment() const {
    return "CUPS_SERVER=" + (dir_.Path() / "nobody-here").string();
  }

  // The file cups-pdf wrote for a job sent at or after since whose name
  // holds part (cups-pdf names it after the job's title), once whole;
  // empty after 60 s.
  std::filesystem::path WaitForFile(std::filesystem::file_time_type since,
                                    const std::string& part) const;

  // Removes cups-pdf's files whose names hold part.
  void RemoveFiles(const std::string& part) const;

  // The documents of job id as the scheduler spooled them, in their order
  // (the scheduler keeps them: PreserveJobFiles).
  std::vector<std::string> JobDocuments(int id) const;

 private:
  TempDir dir_;
  std::string queue_ = "vantrel-pdf";
  std::string socket_;
  std::filesystem::path out_;
  std::string problem_;
  pid_t pid_ = -1;
};

}  // namespace vantrel::test
