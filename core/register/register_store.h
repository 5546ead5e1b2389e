// SPDX-License-Identifier: GPL-3.0-or-later
// Where a register keeps its series and runs. Small on purpose: the rules
// (what may be taken, what comes next) live in Register, above it, so a
// store on another database is these few queries again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/register/run.h"

namespace vantrel {

// The schema every store writes (the same tables on any database); a
// register of a higher one is refused unaltered.
inline constexpr int kRegisterSchemaVersion = 1;

enum class RegisterOpen {
  kTake,  // made when missing (its tables first), and written to
  kRead,  // nothing when missing; never made
};

// Numbers of a series and the run that took them first.
struct TakenRange {
  NumberRange numbers;
  std::int64_t run = 0;
};

class RegisterStore {
 public:
  virtual ~RegisterStore() = default;

  // What the user calls this register in messages: its file, or its
  // server's address without the password.
  virtual std::string Name() const = 0;

  // Runs fn in one transaction that keeps every other writer out from its
  // first statement to its end (a writer that comes meanwhile waits its
  // turn); commits when fn returns, undoes everything when it throws.
  virtual void WriteTransaction(const std::function<void()>& fn) = 0;

  virtual std::optional<std::int64_t> FindSeries(const std::string& name) = 0;
  virtual std::int64_t AddSeries(const std::string& name) = 0;
  virtual std::vector<std::string> SeriesNames() = 0;

  // The taken ranges of a series never overlap, so these cost a look-up in
  // an index, whatever the series' size.
  virtual std::optional<std::int32_t> HighestTaken(std::int64_t series) = 0;
  // Ascending.
  virtual std::vector<TakenRange> TakenOverlapping(std::int64_t series,
                                                   NumberRange range) = 0;
  virtual std::vector<NumberRange> AllTaken(std::int64_t series) = 0;
  virtual void AddTaken(std::int64_t series, const TakenRange& taken) = 0;

  // record.id and record.series are not read; returns the new run's id.
  virtual std::int64_t AddRun(std::int64_t series, const RunRecord& record) = 0;
  virtual void SetOutcome(std::int64_t run, RunOutcome outcome,
                          const std::string& reason) = 0;
  // In the order they were taken; of one series or of all.
  virtual std::vector<RunRecord> Runs(
      const std::optional<std::string>& series) = 0;
  virtual std::optional<RunRecord> FindRun(std::int64_t run) = 0;
};

}  // namespace vantrel
