// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/postgres_store.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/register/register_error.h"
#include "core/register/register_uri.h"
#include "core/register/run_words.h"

namespace vantrel {

namespace {

// How long a job waits for another one holding the register, as the
// register's file waits.
constexpr int kLockTimeoutSeconds = 60;
// A server that does not answer at all is told as such in this time,
// unless the URI or PGCONNECT_TIMEOUT says otherwise.
constexpr const char* kConnectTimeoutSeconds = "10";
// The register's advisory lock: "vantrel" in ASCII, a key no other program
// sharing the database is likely to take.
constexpr std::int64_t kRegisterLock = 0x76616E7472656C;

// libpq's words on one line, its own line breaks and tabs as spaces.
std::string OneLine(const char* text) {
  std::string line;
  bool blank = false;
  for (const char* c = text == nullptr ? "" : text; *c != '\0'; ++c) {
    const bool space = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
    if (space) {
      blank = !line.empty();
    } else {
      if (blank) {
        line += ' ';
        blank = false;
      }
      line += *c;
    }
  }
  return line;
}

// The password the URI carries, if any: libpq's own reading of it.
std::string PasswordIn(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  PQfreemem(error);
  std::string password;
  for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr;
       ++o) {
    if (std::string_view(o->keyword) == "password" && o->val != nullptr) {
      password = o->val;
    }
  }
  PQconninfoFree(options);
  return password;
}

// Some of libpq's refusals of a malformed URI quote it whole.
std::string WithoutSecrets(std::string text, const std::string& uri) {
  const auto replace = [&](const std::string& what, const std::string& by) {
    if (what.empty()) {
      return;
    }
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos;
         at += by.size()) {
      text.replace(at, what.size(), by);
    }
  };
  replace(uri, ShownRegisterName(uri));
  replace(PasswordIn(uri), "***");
  return text;
}

bool ConnectionLost(PGconn* connection, const std::string& state) {
  // Every error of the server's has a code: one without is libpq's own,
  // a statement that never reached the server or got no answer (libpq
  // may find out only on the next one that the connection is gone).
  // Class 08 is the connection's; 57P01..57P03 a server shutting down.
  return PQstatus(connection) == CONNECTION_BAD || state.empty() ||
         state.starts_with("08") || state == "57P01" || state == "57P02" ||
         state == "57P03";
}

// A failed statement as the user reads it, naming the register.
[[noreturn]] void Fail(PGconn* connection, const std::string& name,
                       const PGresult* result) {
  const char* code = result == nullptr
                         ? nullptr
                         : PQresultErrorField(result, PG_DIAG_SQLSTATE);
  const std::string state = code == nullptr ? "" : code;
  std::string detail =
      OneLine(result == nullptr ? nullptr : PQresultErrorMessage(result));
  if (detail.empty()) {
    detail = OneLine(PQerrorMessage(connection));
  }
  const std::string quoted = Quoted(name);
  if (ConnectionLost(connection, state)) {
    throw RegisterError("a conexão com o servidor do registro " + quoted +
                        " caiu (" + detail + ")");
  }
  if (state == "55P03") {
    throw BusyRegisterError(name, kLockTimeoutSeconds);
  }
  if (state == "42501") {
    throw RegisterError("o usuário não tem permissão no registro " + quoted +
                        " (" + detail + ")");
  }
  if (state == "53100") {
    throw RegisterError("não há espaço no disco do servidor para o registro " +
                        quoted);
  }
  if (state == "25006") {
    throw RegisterError("o registro " + quoted +
                        " só pode ser lido: não é possível gravar nele");
  }
  throw RegisterError("erro no registro " + quoted + ": " + detail);
}

// The values of a statement, each sent apart from its SQL as text.
class Params {
 public:
  Params& Add(std::int64_t value) {
    values_.push_back(std::to_string(value));
    return *this;
  }
  Params& Add(const std::string& text) {
    values_.push_back(text);
    return *this;
  }
  int Count() const { return static_cast<int>(values_.size()); }
  std::vector<const char*> Pointers() const {
    std::vector<const char*> pointers;
    for (const std::string& value : values_) {
      pointers.push_back(value.c_str());
    }
    return pointers;
  }

 private:
  std::vector<std::string> values_;
};

class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(Result&& other) noexcept
      : result_(std::exchange(other.result_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  Result& operator=(Result&&) = delete;

  const PGresult* Get() const { return result_; }
  int Rows() const { return PQntuples(result_); }
  bool IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column) == 1;
  }
  std::string Text(int row, int column) const {
    return std::string(
        PQgetvalue(result_, row, column),
        static_cast<std::size_t>(PQgetlength(result_, row, column)));
  }
  std::int64_t Int(int row, int column) const {
    const char* text = PQgetvalue(result_, row, column);
    const char* end = text + PQgetlength(result_, row, column);
    std::int64_t value = 0;
    if (std::from_chars(text, end, value).ec != std::errc()) {
      return 0;
    }
    return value;
  }
  std::int32_t Number(int row, int column) const {
    return static_cast<std::int32_t>(Int(row, column));
  }

 private:
  PGresult* result_;
};

// One statement; its values only ever as parameters.
Result Run(PGconn* connection, const std::string& name, const char* sql,
           const Params& params = {}) {
  const std::vector<const char*> values = params.Pointers();
  Result result(PQexecParams(connection, sql, params.Count(), nullptr,
                             values.data(), nullptr, nullptr, 0));
  const ExecStatusType status = PQresultStatus(result.Get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    Fail(connection, name, result.Get());
  }
  return result;
}

// Notices (a table that already exists, say) are not the user's business.
void Quiet(void*, const char*) {}

// What a new connection is set to before its first statement.
void SetUp(PGconn* connection, const std::string& name) {
  PQsetNoticeProcessor(connection, Quiet, nullptr);
  Run(connection, name, "SELECT set_config('lock_timeout', $1, false)",
      Params().Add(std::to_string(kLockTimeoutSeconds) + "s"));
}

// The steps from each schema version to the next: kMigrations[v] takes a
// register of version v to v + 1; the same tables as the register's file.
// A new version adds a step; none is ever changed.
constexpr const char* kMigrations[] = {
    // 0 -> 1: series, runs, the numbers each run wrote, and the numbers
    // each series has given out (disjoint, keyed by their first).
    "CREATE TABLE register_version (version integer NOT NULL);"
    "INSERT INTO register_version (version) VALUES (0);"
    "CREATE TABLE series (id bigserial PRIMARY KEY,"
    " name text NOT NULL UNIQUE);"
    "CREATE TABLE runs (id bigserial PRIMARY KEY,"
    " series_id bigint NOT NULL REFERENCES series (id),"
    " kind text NOT NULL, destination text NOT NULL,"
    " workstation text NOT NULL, user_name text NOT NULL,"
    " taken_at bigint NOT NULL, outcome text NOT NULL,"
    " reason text NOT NULL);"
    "CREATE INDEX runs_by_series ON runs (series_id, id);"
    "CREATE TABLE run_numbers (run_id bigint NOT NULL REFERENCES runs (id),"
    " first integer NOT NULL, last integer NOT NULL);"
    "CREATE INDEX run_numbers_by_run ON run_numbers (run_id, first);"
    "CREATE TABLE taken (series_id bigint NOT NULL REFERENCES series (id),"
    " first integer NOT NULL, last integer NOT NULL,"
    " run_id bigint NOT NULL REFERENCES runs (id),"
    " PRIMARY KEY (series_id, first));",
};
static_assert(std::size(kMigrations) == kRegisterSchemaVersion);

}  // namespace

PostgresStore::PostgresStore(pg_conn* connection, std::string name)
    : connection_(connection), name_(std::move(name)) {}

PostgresStore::~PostgresStore() { PQfinish(connection_); }

std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& uri,
                                                   RegisterOpen mode) {
  const std::string name = ShownRegisterName(uri);
  // Defaults first: what the URI names comes after them and wins, and the
  // text encoding comes last, since every text here is UTF-8.
  std::vector<const char*> keys;
  std::vector<const char*> values;
  const char* timeout = std::getenv("PGCONNECT_TIMEOUT");
  if (timeout == nullptr || *timeout == '\0') {
    keys.push_back("connect_timeout");
    values.push_back(kConnectTimeoutSeconds);
  }
  keys.push_back("fallback_application_name");
  values.push_back("Vantrel I2of5");
  keys.push_back("dbname");
  values.push_back(uri.c_str());
  keys.push_back("client_encoding");
  values.push_back("UTF8");
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 1);
  if (connection == nullptr) {
    throw RegisterError("não há memória para conectar ao registro " +
                        Quoted(name));
  }
  std::unique_ptr<PostgresStore> store(new PostgresStore(connection, name));
  if (PQstatus(connection) != CONNECTION_OK) {
    const std::string detail =
        WithoutSecrets(OneLine(PQerrorMessage(connection)), uri);
    if (PQconnectionNeedsPassword(connection) == 1) {
      throw RegisterError("o servidor do registro " + Quoted(name) +
                          " pede uma senha, e nenhuma foi dada (ponha-a no "
                          "arquivo de senhas do PostgreSQL); nada foi "
                          "gravado");
    }
    if (PQconnectionUsedPassword(connection) == 1) {
      throw RegisterError("o servidor do registro " + Quoted(name) +
                          " recusou o usuário ou a senha (" + detail +
                          "); nada foi gravado");
    }
    throw RegisterError("não foi possível conectar ao servidor do registro " +
                        Quoted(name) + " (" + detail + "); nada foi gravado");
  }
  SetUp(connection, name);
  const int version = store->SchemaVersion();
  if (version > kRegisterSchemaVersion) {
    throw NewerRegisterError(name, version);
  }
  if (version == 0 && mode == RegisterOpen::kRead) {
    return nullptr;
  }
  if (version < kRegisterSchemaVersion) {
    store->MigrateForward();
  }
  return store;
}

int PostgresStore::SchemaVersion() {
  const Result ours = Run(connection_, name_,
                          "SELECT to_regclass('register_version') IS NOT NULL");
  if (ours.Text(0, 0) != "t") {
    return 0;
  }
  const Result version =
      Run(connection_, name_, "SELECT max(version) FROM register_version");
  return version.IsNull(0, 0) ? 0 : static_cast<int>(version.Int(0, 0));
}

void PostgresStore::MigrateForward() {
  WriteTransaction([&] {
    // Another job may have done it while this one waited.
    for (int v = SchemaVersion(); v < kRegisterSchemaVersion; ++v) {
      const Result made(PQexec(connection_, kMigrations[v]));
      if (PQresultStatus(made.Get()) != PGRES_COMMAND_OK) {
        const char* state = PQresultErrorField(made.Get(), PG_DIAG_SQLSTATE);
        if (state != nullptr && std::string_view(state) == "42501") {
          throw RegisterError(
              "o registro " + Quoted(name_) +
              " ainda não tem suas tabelas, e este usuário não pode criá-las "
              "(" +
              OneLine(PQresultErrorMessage(made.Get())) +
              "): quem administra o servidor as cria com vantrel-seq "
              "--register ENDEREÇO --create-register; nada foi gravado");
        }
        Fail(connection_, name_, made.Get());
      }
      Run(connection_, name_, "UPDATE register_version SET version = $1",
          Params().Add(std::int64_t{v + 1}));
    }
  });
}

void PostgresStore::WriteTransaction(const std::function<void()>& fn) {
  // A connection the server dropped while it sat idle (a restart, a
  // network hiccup) is made again once: nothing of this transaction has
  // reached the server yet.
  Result begun(PQexec(connection_, "BEGIN"));
  if (PQresultStatus(begun.Get()) != PGRES_COMMAND_OK) {
    const char* state = PQresultErrorField(begun.Get(), PG_DIAG_SQLSTATE);
    if (!ConnectionLost(connection_, state == nullptr ? "" : state)) {
      Fail(connection_, name_, begun.Get());
    }
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) {
      Fail(connection_, name_, nullptr);
    }
    SetUp(connection_, name_);
    Run(connection_, name_, "BEGIN");
  }
  try {
    // Every writer takes the one lock first, so two jobs never both read
    // the same highest number; lock_timeout bounds the wait.
    Run(connection_, name_, "SELECT pg_advisory_xact_lock($1)",
        Params().Add(kRegisterLock));
    fn();
    Run(connection_, name_, "COMMIT");
  } catch (...) {
    PQclear(PQexec(connection_, "ROLLBACK"));
    throw;
  }
}

std::optional<std::int64_t> PostgresStore::FindSeries(const std::string& name) {
  const Result found =
      Run(connection_, name_, "SELECT id FROM series WHERE name = $1",
          Params().Add(name));
  if (found.Rows() == 0) {
    return std::nullopt;
  }
  return found.Int(0, 0);
}

std::int64_t PostgresStore::AddSeries(const std::string& name) {
  return Run(connection_, name_,
             "INSERT INTO series (name) VALUES ($1) RETURNING id",
             Params().Add(name))
      .Int(0, 0);
}

std::vector<std::string> PostgresStore::SeriesNames() {
  // Byte order, as the register's file sorts, whatever the database's
  // collation.
  const Result all = Run(connection_, name_,
                         "SELECT name FROM series ORDER BY name COLLATE \"C\"");
  std::vector<std::string> names;
  for (int row = 0; row < all.Rows(); ++row) {
    names.push_back(all.Text(row, 0));
  }
  return names;
}

std::optional<std::int32_t> PostgresStore::HighestTaken(std::int64_t series) {
  // Disjoint ranges: the one that begins last ends last.
  const Result highest = Run(connection_, name_,
                             "SELECT last FROM taken WHERE series_id = $1 "
                             "ORDER BY first DESC LIMIT 1",
                             Params().Add(series));
  if (highest.Rows() == 0) {
    return std::nullopt;
  }
  return highest.Number(0, 0);
}

std::vector<TakenRange> PostgresStore::TakenOverlapping(std::int64_t series,
                                                        NumberRange range) {
  std::vector<TakenRange> found;
  // The one range that may begin before range and reach into it, then
  // those that begin inside it: two steps in the index.
  const Result before = Run(connection_, name_,
                            "SELECT first, last, run_id FROM taken "
                            "WHERE series_id = $1 AND first < $2 "
                            "ORDER BY first DESC LIMIT 1",
                            Params().Add(series).Add(range.first));
  if (before.Rows() == 1 && before.Number(0, 1) >= range.first) {
    found.push_back(
        {{before.Number(0, 0), before.Number(0, 1)}, before.Int(0, 2)});
  }
  const Result inside =
      Run(connection_, name_,
          "SELECT first, last, run_id FROM taken "
          "WHERE series_id = $1 AND first >= $2 AND first <= $3 "
          "ORDER BY first",
          Params().Add(series).Add(range.first).Add(range.last));
  for (int row = 0; row < inside.Rows(); ++row) {
    found.push_back(
        {{inside.Number(row, 0), inside.Number(row, 1)}, inside.Int(row, 2)});
  }
  return found;
}

std::vector<NumberRange> PostgresStore::AllTaken(std::int64_t series) {
  const Result all = Run(connection_, name_,
                         "SELECT first, last FROM taken WHERE series_id = $1 "
                         "ORDER BY first",
                         Params().Add(series));
  std::vector<NumberRange> ranges;
  for (int row = 0; row < all.Rows(); ++row) {
    ranges.push_back({all.Number(row, 0), all.Number(row, 1)});
  }
  return ranges;
}

void PostgresStore::AddTaken(std::int64_t series, const TakenRange& taken) {
  Run(connection_, name_,
      "INSERT INTO taken (series_id, first, last, run_id) "
      "VALUES ($1, $2, $3, $4)",
      Params()
          .Add(series)
          .Add(taken.numbers.first)
          .Add(taken.numbers.last)
          .Add(taken.run));
}

std::int64_t PostgresStore::AddRun(std::int64_t series,
                                   const RunRecord& record) {
  const std::int64_t run =
      Run(connection_, name_,
          "INSERT INTO runs (series_id, kind, destination, workstation,"
          " user_name, taken_at, outcome, reason) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
          Params()
              .Add(series)
              .Add(KindWord(record.info.kind))
              .Add(record.info.destination)
              .Add(record.info.workstation)
              .Add(record.info.user)
              .Add(record.when)
              .Add(OutcomeWord(record.outcome))
              .Add(record.reason))
          .Int(0, 0);
  for (const NumberRange& range : record.numbers) {
    Run(connection_, name_,
        "INSERT INTO run_numbers (run_id, first, last) VALUES ($1, $2, $3)",
        Params().Add(run).Add(range.first).Add(range.last));
  }
  return run;
}

void PostgresStore::SetOutcome(std::int64_t run, RunOutcome outcome,
                               const std::string& reason) {
  Run(connection_, name_,
      "UPDATE runs SET outcome = $2, reason = $3 WHERE id = $1",
      Params().Add(run).Add(OutcomeWord(outcome)).Add(reason));
}

std::vector<RunRecord> PostgresStore::Runs(
    const std::optional<std::string>& series) {
  return series ? RunsWhere("s.name = $1", *series) : RunsWhere("$1", "true");
}

std::optional<RunRecord> PostgresStore::FindRun(std::int64_t run) {
  std::vector<RunRecord> found = RunsWhere("r.id = $1", std::to_string(run));
  if (found.empty()) {
    return std::nullopt;
  }
  return std::move(found.front());
}

std::vector<RunRecord> PostgresStore::RunsWhere(const std::string& where,
                                                const std::string& value) {
  const std::string runsSql =
      "SELECT r.id, s.name, r.kind, r.destination, r.workstation,"
      " r.user_name, r.taken_at, r.outcome, r.reason "
      "FROM runs r JOIN series s ON s.id = r.series_id WHERE " +
      where + " ORDER BY r.id";
  const Result all =
      Run(connection_, name_, runsSql.c_str(), Params().Add(value));
  std::vector<RunRecord> runs;
  std::map<std::int64_t, std::size_t> at;
  for (int row = 0; row < all.Rows(); ++row) {
    RunRecord run;
    run.id = all.Int(row, 0);
    run.series = all.Text(row, 1);
    run.info.kind = KindOfWord(all.Text(row, 2));
    run.info.destination = all.Text(row, 3);
    run.info.workstation = all.Text(row, 4);
    run.info.user = all.Text(row, 5);
    run.when = all.Int(row, 6);
    run.outcome = OutcomeOfWord(all.Text(row, 7));
    run.reason = all.Text(row, 8);
    at[run.id] = runs.size();
    runs.push_back(std::move(run));
  }
  const std::string numbersSql =
      "SELECT n.run_id, n.first, n.last FROM run_numbers n "
      "JOIN runs r ON r.id = n.run_id "
      "JOIN series s ON s.id = r.series_id WHERE " +
      where + " ORDER BY n.run_id, n.first";
  const Result numbers =
      Run(connection_, name_, numbersSql.c_str(), Params().Add(value));
  for (int row = 0; row < numbers.Rows(); ++row) {
    if (const auto run = at.find(numbers.Int(row, 0)); run != at.end()) {
      runs[run->second].numbers.push_back(
          {numbers.Number(row, 1), numbers.Number(row, 2)});
    }
  }
  return runs;
}

}  // namespace vantrel
