// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/postgres_server.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace vantrel::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrograms = "/usr/lib/postgresql/15/bin/";
// The user the server runs as when the tests run as root.
constexpr const char* kServerUser = "nobody";

// A loopback port nobody listens on now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    throw std::runtime_error("no socket for a free port");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(0x7f000001);  // 127.0.0.1
  auto size = static_cast<socklen_t>(sizeof address);
  const bool bound =
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  ::close(fd);
  if (!bound) {
    throw std::runtime_error("no free loopback port");
  }
  return ntohs(address.sin_port);
}

// The connection's result, or the server's message as an exception.
PGresult* Execute(PGconn* connection, const std::string& sql) {
  if (PQstatus(connection) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    throw std::runtime_error("test server: " + message);
  }
  PGresult* result = PQexec(connection, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    throw std::runtime_error("test server: " + sql + ": " + message);
  }
  return result;
}

}  // namespace

PostgresServer* PostgresServer::Shared(std::string& why) {
  if (!fs::exists(fs::path(kPrograms) / "initdb") ||
      !fs::exists(fs::path(kPrograms) / "pg_ctl")) {
    why = std::string("PostgreSQL 15's server programs are not installed (") +
          kPrograms + "initdb, pg_ctl: Debian's postgresql-15)";
    return nullptr;
  }
  static const std::unique_ptr<PostgresServer> server =
      std::make_unique<PostgresServer>();
  return server.get();
}

PostgresServer::PostgresServer(bool durable) : durable_(durable) {
  const fs::path root = dir_.Path() / "pg";
  fs::create_directory(root);
  fs::permissions(dir_.Path(), fs::perms::others_exec | fs::perms::group_exec,
                  fs::perm_options::add);
  if (::geteuid() == 0) {
    const passwd* user = ::getpwnam(kServerUser);
    if (user == nullptr ||
        ::chown(root.c_str(), user->pw_uid, user->pw_gid) != 0) {
      throw std::runtime_error(std::string("test server: cannot give ") +
                               root.string() + " to " + kServerUser);
    }
  }
  data_ = (root / "data").string();
  sockets_ = (root / "s").string();
  log_ = (root / "log").string();
  const ProcessResult made = RunAsOwner(
      "initdb", {"-D", data_, "-U", "postgres", "-E", "UTF8", "--locale=C",
                 "--auth-local=trust", "--auth-host=scram-sha-256", "--no-sync",
                 "--no-instructions"});
  if (made.exitCode != 0) {
    throw std::runtime_error("test server: initdb failed: " + made.out +
                             made.err);
  }
  RunAsOwner("/bin/mkdir", {sockets_});
  Start();
}

PostgresServer::~PostgresServer() {
  try {
    if (running_) {
      Stop("fast");
    }
  } catch (...) {
    // The folder goes anyway; a server left behind holds only it.
  }
}

ProcessResult PostgresServer::RunAsOwner(
    const std::string& program, const std::vector<std::string>& args) const {
  const std::string path =
      program.starts_with('/') ? program : std::string(kPrograms) + program;
  ProcessOptions options;
  options.workingFolder = dir_.Path() / "pg";
  options.environment = {"LC_ALL=C"};
  if (::geteuid() != 0) {
    return RunProgram(path, args, options);
  }
  std::vector<std::string> as = {"-u", kServerUser, "--", path};
  as.insert(as.end(), args.begin(), args.end());
  return RunProgram("/usr/sbin/runuser", as, options);
}

void PostgresServer::Start() {
  std::string failures;
  // Another program may take the port between its choice and the start.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (port_ == 0 || attempt > 0) {
      port_ = FreePort();
    }
    std::string settings = "-k " + sockets_ + " -p " + std::to_string(port_) +
                           " -c listen_addresses=127.0.0.1";
    if (!durable_) {
      settings += " -c fsync=off -c full_page_writes=off";
    }
    const ProcessResult started = RunAsOwner(
        "pg_ctl",
        {"-D", data_, "-l", log_, "-w", "-t", "60", "-o", settings, "start"});
    if (started.exitCode == 0) {
      running_ = true;
      return;
    }
    failures += started.out + started.err + ReadFile(log_);
  }
  throw std::runtime_error("test server: pg_ctl start failed: " + failures);
}

void PostgresServer::Stop(const std::string& mode) {
  const ProcessResult stopped =
      RunAsOwner("pg_ctl", {"-D", data_, "-m", mode, "-w", "stop"});
  running_ = false;
  if (stopped.exitCode != 0) {
    throw std::runtime_error("test server: pg_ctl stop failed: " + stopped.out +
                             stopped.err);
  }
}

std::string PostgresServer::NewDatabase() {
  // Appended rather than added up: GCC 12 sees a false overlap in
  // `"r" + std::to_string(...)` at -O3 and warns.
  std::string name(1, 'r');
  name.append(std::to_string(++databases_));
  Sql("postgres", "CREATE DATABASE " + name);
  return name;
}

std::string PostgresServer::SocketUri(const std::string& database,
                                      const std::string& user) const {
  return "postgresql:///" + database + "?host=" + sockets_ +
         "&port=" + std::to_string(port_) + "&user=" + user;
}

std::string PostgresServer::TcpUri(const std::string& database,
                                   const std::string& user,
                                   const std::string& password) const {
  return "postgresql://" + user + ":" + password +
         "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

void PostgresServer::Sql(const std::string& database,
                         const std::string& sql) const {
  Value(database, sql);
}

std::string PostgresServer::Value(const std::string& database,
                                  const std::string& sql) const {
  PGconn* connection =
      PQconnectdb(("host=" + sockets_ + " port=" + std::to_string(port_) +
                   " user=postgres dbname=" + database)
                      .c_str());
  PGresult* result = Execute(connection, sql);
  std::string value = PQntuples(result) > 0 && PQnfields(result) > 0
                          ? PQgetvalue(result, 0, 0)
                          : "";
  PQclear(result);
  PQfinish(connection);
  return value;
}

}  // namespace vantrel::test
