// SPDX-License-Identifier: GPL-3.0-or-later
// The register on a PostgreSQL server (libpq), for shops that number from
// several workstations: the same tables as the register's file, made on
// first use and carried forward by version, every value a bound parameter.
// A writer holds the register's transaction-level advisory lock from its
// transaction's first statement, so jobs on other workstations wait their
// turn instead of failing.
#pragma once

#include <memory>
#include <string>

#include "core/register/register_store.h"

struct pg_conn;

namespace vantrel {

class PostgresStore final : public RegisterStore {
 public:
  // The register at uri (libpq's connection URI, with its environment,
  // service and password files), checked and brought to this schema.
  // kRead gives nullptr when its tables were never made. A server that
  // cannot be reached, a refused login, a newer schema or tables the user
  // may not make throw RegisterError, before anything is written; no
  // message holds the password.
  static std::unique_ptr<PostgresStore> Open(const std::string& uri,
                                             RegisterOpen mode);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  std::string Name() const override { return name_; }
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
  PostgresStore(pg_conn* connection, std::string name);
  // 0 where the tables were never made, else their schema version.
  int SchemaVersion();
  void MigrateForward();
  std::vector<RunRecord> RunsWhere(const std::string& where,
                                   const std::string& value);

  pg_conn* connection_;
  std::string name_;
};

}  // namespace vantrel
