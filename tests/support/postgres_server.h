// SPDX-License-Identifier: GPL-3.0-or-later
// A PostgreSQL 15 server of the tests' own (Debian's postgresql-15): a new
// cluster made with initdb in a scratch folder, listening on its own Unix
// socket folder and on a free loopback port, stopped and removed at the
// end. The server refuses to run as root, so when the tests run as root it
// runs as `nobody` (through runuser), which owns only the cluster's folder.
// Local connections are trusted; TCP ones need a password (SCRAM).
#pragma once

#include <memory>
#include <string>

#include "tests/support/test_support.h"

namespace vantrel::test {

class PostgresServer {
 public:
  // The one server of this test program, started on its first use and
  // stopped when the program ends; nullptr (and the reason in why) when
  // this machine has no PostgreSQL 15 server programs.
  static PostgresServer* Shared(std::string& why);

  // A server of its own; durable keeps fsync on (benchmarks: commits cost
  // what they cost on a real server). Throws std::runtime_error with the
  // server's log when it cannot be started.
  explicit PostgresServer(bool durable = false);
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // pg_ctl stop: "immediate" is the server's crash, "fast" a clean stop.
  void Stop(const std::string& mode);
  void Start();

  int Port() const { return port_; }
  // A new empty database, named after a count.
  std::string NewDatabase();
  // The URI of database over the Unix socket, where every user is
  // trusted.
  std::string SocketUri(const std::string& database,
                        const std::string& user = "postgres") const;
  // The URI of database over TCP with a user and password.
  std::string TcpUri(const std::string& database, const std::string& user,
                     const std::string& password) const;
  // SQL run by the superuser in database (one statement or several);
  // throws std::runtime_error with the server's message when it fails.
  void Sql(const std::string& database, const std::string& sql) const;
  // The first column of the first row, as text ("" when none).
  std::string Value(const std::string& database, const std::string& sql) const;

 private:
  // The server's programs run as the user that owns the cluster.
  ProcessResult RunAsOwner(const std::string& program,
                           const std::vector<std::string>& args) const;

  TempDir dir_;
  std::string data_;
  std::string sockets_;
  std::string log_;
  bool durable_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace vantrel::test
