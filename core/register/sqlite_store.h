// SPDX-License-Identifier: GPL-3.0-or-later
// The register in one SQLite file: its schema, carried forward from older
// versions and never touched by an older program, and the store's queries,
// every value bound as a parameter.
#pragma once

#include <memory>
#include <string>

#include "core/register/register_store.h"

struct sqlite3;

namespace vantrel {

class SqliteStore final : public RegisterStore {
 public:
  // The register at path (UTF-8), checked and brought to this schema.
  // kRead gives nullptr for a register that does not exist. A file that is
  // not a register, a newer one, one that cannot be written (kTake) or
  // opened throws RegisterError naming it, before anything is written.
  static std::unique_ptr<SqliteStore> Open(const std::string& path,
                                           RegisterOpen mode);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::string Name() const override { return path_; }
  void WriteTransaction(const std::function<void()>& fn) override;
  std::optional<std::int64_t> FindSeries(const std::string& name) override;
  std::int64_t AddSeries(const std::string& name) override;
  std::vector<std::string> SeriesNames() override;
  std::optional<std::int32_t> HighestTaken(std::int64_t series) override;
  std::vector<TakenRange> TakenOverlapping(std::int64_t series,
                                           NumberRange range) override;
  std::vector<NumberRange> AllTaken(std::int64_t series) override;
  void AddTaken(std::int64_t series, const TakenRange& taken) override;
  std::int64_t AddRun(std::int64_t series, const RunRecord& record) override;
  void SetOutcome(std::int64_t run, RunOutcome outcome,
                  const std::string& reason) override;
  std::vector<RunRecord> Runs(
      const std::optional<std::string>& series) override;
  std::optional<RunRecord> FindRun(std::int64_t run) override;

 private:
  SqliteStore(sqlite3* db, std::string path);
  // What is in the file: 0 for an empty one, its schema version, or a
  // RegisterError for anything else.
  int SchemaVersion();
  void MigrateForward();
  // The runs that `where` (over runs r and series s, with one parameter)
  // picks, with their numbers.
  std::vector<RunRecord> RunsWhere(const std::string& where,
                                   const std::optional<std::string>& name,
                                   const std::optional<std::int64_t>& id);

  sqlite3* db_;
  std::string path_;
};

}  // namespace vantrel
