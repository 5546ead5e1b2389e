// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/sqlite_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/register/register_error.h"
#include "core/register/register_path.h"
#include "core/register/run_words.h"

namespace vantrel {

namespace {

// How long a job waits for another one holding the register before it
// gives up: long enough for any run's bookkeeping, short enough to tell.
constexpr int kBusyTimeoutMs = 60000;

// A failure of SQLite's as the user reads it, naming the register.
[[noreturn]] void Fail(sqlite3* db, const std::string& path, int code) {
  const std::string name = Quoted(path);
  const std::string detail = db != nullptr ? sqlite3_errmsg(db) : "";
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw RegisterError("o arquivo " + name +
                          " não é um registro de tiragens (ou está "
                          "danificado); nada foi gravado nele");
    case SQLITE_READONLY:
      throw RegisterError("o registro " + name +
                          " só pode ser lido: não é possível gravar nele");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw BusyRegisterError(path, kBusyTimeoutMs / 1000);
    case SQLITE_FULL:
      throw RegisterError("não há espaço no disco para o registro " + name);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      throw RegisterError("não foi possível abrir o registro " + name + " (" +
                          detail + ")");
    default:
      throw RegisterError("erro no registro " + name + ": " + detail);
  }
}

// One prepared statement; values go in only through Bind.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, std::string_view sql)
      : db_(db), path_(path) {
    const int rc = sqlite3_prepare_v2(
        db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      Fail(db_, path_, rc);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, at, value));
    return *this;
  }
  Statement& Bind(int at, const std::string& text) {
    // SQLITE_TRANSIENT (SQLite keeps its own copy), without the header's
    // C cast.
    const auto transient = reinterpret_cast<sqlite3_destructor_type>(
        static_cast<std::intptr_t>(-1));
    Check(sqlite3_bind_text(stmt_, at, text.data(),
                            static_cast<int>(text.size()), transient));
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      return true;
    }
    if (rc != SQLITE_DONE) {
      Fail(db_, path_, rc);
    }
    return false;
  }
  void Run() {
    while (Step()) {
    }
  }
  // For the next values.
  void Reset() { sqlite3_reset(stmt_); }
  std::int64_t Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
  }
  std::int32_t Number(int column) const {
    return static_cast<std::int32_t>(Int(column));
  }
  std::string Text(int column) const {
    const auto* text =
        reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(
                                       sqlite3_column_bytes(stmt_, column)));
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) {
      Fail(db_, path_, rc);
    }
  }

  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Execute(sqlite3* db, const std::string& path, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Fail(db, path, rc);
  }
}

// The steps from each schema version to the next: kMigrations[v] takes a
// register of version v to v + 1. A new version adds a step; none is ever
// changed.
constexpr const char* kMigrations[] = {
    // 0 -> 1: series, runs, the numbers each run wrote, and the numbers
    // each series has given out (disjoint, keyed by their first).
    "CREATE TABLE register_version (version INTEGER NOT NULL);"
    "INSERT INTO register_version (version) VALUES (0);"
    "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE runs (id INTEGER PRIMARY KEY,"
    " series_id INTEGER NOT NULL REFERENCES series (id),"
    " kind TEXT NOT NULL, destination TEXT NOT NULL,"
    " workstation TEXT NOT NULL, user_name TEXT NOT NULL,"
    " taken_at INTEGER NOT NULL, outcome TEXT NOT NULL,"
    " reason TEXT NOT NULL);"
    "CREATE INDEX runs_by_series ON runs (series_id, id);"
    "CREATE TABLE run_numbers (run_id INTEGER NOT NULL REFERENCES runs (id),"
    " first INTEGER NOT NULL, last INTEGER NOT NULL);"
    "CREATE INDEX run_numbers_by_run ON run_numbers (run_id, first);"
    "CREATE TABLE taken (series_id INTEGER NOT NULL REFERENCES series (id),"
    " first INTEGER NOT NULL, last INTEGER NOT NULL,"
    " run_id INTEGER NOT NULL REFERENCES runs (id),"
    " PRIMARY KEY (series_id, first));",
};
static_assert(std::size(kMigrations) == kRegisterSchemaVersion);

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path,
                                               RegisterOpen mode) {
  if (mode == RegisterOpen::kRead) {
    if (!RegisterFileExists(path)) {
      return nullptr;
    }
  } else {
    PrepareRegisterFile(path);
  }
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE |
                    (mode == RegisterOpen::kTake ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
  if (rc != SQLITE_OK) {
    Fail(db, path, rc);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  const int version = store->SchemaVersion();
  if (version > kRegisterSchemaVersion) {
    throw NewerRegisterError(path, version);
  }
  if (mode == RegisterOpen::kTake && sqlite3_db_readonly(db, "main") == 1) {
    Fail(db, path, SQLITE_READONLY);
  }
  if (version < kRegisterSchemaVersion) {
    store->MigrateForward();
  }
  return store;
}

int SqliteStore::SchemaVersion() {
  bool ours = false;
  bool others = false;
  Statement tables(db_, path_,
                   "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (tables.Step()) {
    (tables.Text(0) == "register_version" ? ours : others) = true;
  }
  if (!ours) {
    if (others) {
      Fail(db_, path_, SQLITE_NOTADB);
    }
    return 0;
  }
  Statement version(db_, path_, "SELECT max(version) FROM register_version");
  return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

void SqliteStore::MigrateForward() {
  WriteTransaction([&] {
    // Another job may have done it while this one waited.
    for (int v = SchemaVersion(); v < kRegisterSchemaVersion; ++v) {
      Execute(db_, path_, kMigrations[v]);
      Statement(db_, path_, "UPDATE register_version SET version = ?1")
          .Bind(1, std::int64_t{v + 1})
          .Run();
    }
  });
}

void SqliteStore::WriteTransaction(const std::function<void()>& fn) {
  // IMMEDIATE takes the write lock at once, so two jobs never both read
  // the same highest number; the busy timeout makes the second one wait.
  Execute(db_, path_, "BEGIN IMMEDIATE");
  try {
    fn();
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Fail(db_, path_, rc);
  }
}

std::optional<std::int64_t> SqliteStore::FindSeries(const std::string& name) {
  Statement find(db_, path_, "SELECT id FROM series WHERE name = ?1");
  find.Bind(1, name);
  if (find.Step()) {
    return find.Int(0);
  }
  return std::nullopt;
}

std::int64_t SqliteStore::AddSeries(const std::string& name) {
  Statement(db_, path_, "INSERT INTO series (name) VALUES (?1)")
      .Bind(1, name)
      .Run();
  return sqlite3_last_insert_rowid(db_);
}

std::vector<std::string> SqliteStore::SeriesNames() {
  std::vector<std::string> names;
  Statement all(db_, path_, "SELECT name FROM series ORDER BY name");
  while (all.Step()) {
    names.push_back(all.Text(0));
  }
  return names;
}

std::optional<std::int32_t> SqliteStore::HighestTaken(std::int64_t series) {
  // Disjoint ranges: the one that begins last ends last.
  Statement highest(db_, path_,
                    "SELECT last FROM taken WHERE series_id = ?1 "
                    "ORDER BY first DESC LIMIT 1");
  highest.Bind(1, series);
  if (highest.Step()) {
    return highest.Number(0);
  }
  return std::nullopt;
}

std::vector<TakenRange> SqliteStore::TakenOverlapping(std::int64_t series,
                                                      NumberRange range) {
  std::vector<TakenRange> found;
  // The one range that may begin before range and reach into it, then
  // those that begin inside it: two steps in the index.
  Statement before(db_, path_,
                   "SELECT first, last, run_id FROM taken "
                   "WHERE series_id = ?1 AND first < ?2 "
                   "ORDER BY first DESC LIMIT 1");
  before.Bind(1, series).Bind(2, std::int64_t{range.first});
  if (before.Step() && before.Number(1) >= range.first) {
    found.push_back({{before.Number(0), before.Number(1)}, before.Int(2)});
  }
  Statement inside(db_, path_,
                   "SELECT first, last, run_id FROM taken "
                   "WHERE series_id = ?1 AND first >= ?2 AND first <= ?3 "
                   "ORDER BY first");
  inside.Bind(1, series)
      .Bind(2, std::int64_t{range.first})
      .Bind(3, std::int64_t{range.last});
  while (inside.Step()) {
    found.push_back({{inside.Number(0), inside.Number(1)}, inside.Int(2)});
  }
  return found;
}

std::vector<NumberRange> SqliteStore::AllTaken(std::int64_t series) {
  std::vector<NumberRange> ranges;
  Statement all(db_, path_,
                "SELECT first, last FROM taken WHERE series_id = ?1 "
                "ORDER BY first");
  all.Bind(1, series);
  while (all.Step()) {
    ranges.push_back({all.Number(0), all.Number(1)});
  }
  return ranges;
}

void SqliteStore::AddTaken(std::int64_t series, const TakenRange& taken) {
  Statement(db_, path_,
            "INSERT INTO taken (series_id, first, last, run_id) "
            "VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, series)
      .Bind(2, std::int64_t{taken.numbers.first})
      .Bind(3, std::int64_t{taken.numbers.last})
      .Bind(4, taken.run)
      .Run();
}

std::int64_t SqliteStore::AddRun(std::int64_t series, const RunRecord& record) {
  Statement(db_, path_,
            "INSERT INTO runs (series_id, kind, destination, workstation,"
            " user_name, taken_at, outcome, reason) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .Bind(1, series)
      .Bind(2, KindWord(record.info.kind))
      .Bind(3, record.info.destination)
      .Bind(4, record.info.workstation)
      .Bind(5, record.info.user)
      .Bind(6, record.when)
      .Bind(7, OutcomeWord(record.outcome))
      .Bind(8, record.reason)
      .Run();
  const std::int64_t run = sqlite3_last_insert_rowid(db_);
  Statement numbers(db_, path_,
                    "INSERT INTO run_numbers (run_id, first, last) "
                    "VALUES (?1, ?2, ?3)");
  for (const NumberRange& range : record.numbers) {
    numbers.Bind(1, run)
        .Bind(2, std::int64_t{range.first})
        .Bind(3, std::int64_t{range.last});
    numbers.Run();
    numbers.Reset();
  }
  return run;
}

void SqliteStore::SetOutcome(std::int64_t run, RunOutcome outcome,
                             const std::string& reason) {
  Statement(db_, path_,
            "UPDATE runs SET outcome = ?2, reason = ?3 WHERE id = ?1")
      .Bind(1, run)
      .Bind(2, OutcomeWord(outcome))
      .Bind(3, reason)
      .Run();
}

std::vector<RunRecord> SqliteStore::Runs(
    const std::optional<std::string>& series) {
  return series ? RunsWhere("s.name = ?1", series, std::nullopt)
                : RunsWhere("?1 IS NULL", std::nullopt, std::nullopt);
}

std::optional<RunRecord> SqliteStore::FindRun(std::int64_t run) {
  std::vector<RunRecord> found = RunsWhere("r.id = ?1", std::nullopt, run);
  if (found.empty()) {
    return std::nullopt;
  }
  return std::move(found.front());
}

std::vector<RunRecord> SqliteStore::RunsWhere(
    const std::string& where, const std::optional<std::string>& name,
    const std::optional<std::int64_t>& id) {
  const auto bind = [&](Statement& statement) {
    if (name) {
      statement.Bind(1, *name);
    } else if (id) {
      statement.Bind(1, *id);
    }
  };
  std::vector<RunRecord> runs;
  Statement all(db_, path_,
                "SELECT r.id, s.name, r.kind, r.destination, r.workstation,"
                " r.user_name, r.taken_at, r.outcome, r.reason "
                "FROM runs r JOIN series s ON s.id = r.series_id WHERE " +
                    where + " ORDER BY r.id");
  bind(all);
  while (all.Step()) {
    RunRecord run;
    run.id = all.Int(0);
    run.series = all.Text(1);
    run.info.kind = KindOfWord(all.Text(2));
    run.info.destination = all.Text(3);
    run.info.workstation = all.Text(4);
    run.info.user = all.Text(5);
    run.when = all.Int(6);
    run.outcome = OutcomeOfWord(all.Text(7));
    run.reason = all.Text(8);
    runs.push_back(std::move(run));
  }
  Statement numbers(db_, path_,
                    "SELECT n.run_id, n.first, n.last FROM run_numbers n "
                    "JOIN runs r ON r.id = n.run_id "
                    "JOIN series s ON s.id = r.series_id WHERE " +
                        where + " ORDER BY n.run_id, n.first");
  bind(numbers);
  // Both in the order of the runs' ids.
  std::size_t at = 0;
  while (numbers.Step()) {
    while (at < runs.size() && runs[at].id < numbers.Int(0)) {
      ++at;
    }
    if (at < runs.size() && runs[at].id == numbers.Int(0)) {
      runs[at].numbers.push_back({numbers.Number(1), numbers.Number(2)});
    }
  }
  return runs;
}

}  // namespace vantrel
