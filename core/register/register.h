// SPDX-License-Identifier: GPL-3.0-or-later
// The register of runs: the one place that decides which numbers a job of
// a series may take, what its next number is, and how its run ended. The
// command line and the window both come through here; neither asks the
// store itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/register/register_store.h"
#include "core/register/run.h"

namespace vantrel {

// What a job asks for: given numbers, or the `next` numbers after the
// highest the series has given out.
struct TakeRequest {
  std::string series;
  std::vector<NumberRange> numbers;
  std::optional<std::uint32_t> next;
  RunInfo info;
  // Numbers taken before go through, and the run is a reprint.
  bool reprint = false;
};

// Numbers a job asked for that an earlier run holds.
struct TakenBefore {
  NumberRange numbers;  // the part of the request that earlier run took
  RunRecord run;
};

struct TakeResult {
  // The run on record (as not finished), or nothing when refused.
  std::optional<std::int64_t> run;
  std::vector<NumberRange> numbers;  // what the job is to write
  std::vector<TakenBefore> takenBefore;
};

class Register {
 public:
  explicit Register(std::unique_ptr<RegisterStore> store);

  std::string Name() const { return store_->Name(); }

  // Checks the numbers against every earlier run of the series and takes
  // them, in one transaction. Refused (no run) when any was taken before,
  // unless request.reprint. A request that cannot be right (an empty or
  // reversed range, `next` for a series with no run yet, numbers beyond
  // the largest) throws RegisterError.
  TakeResult Take(const TakeRequest& request);
  // How the run ended; a job that never says stays not finished.
  void Finish(std::int64_t run, RunOutcome outcome,
              const std::string& reason = {});
  // Runs `write`, the writing of a run just taken, and records how it
  // ended: done when it returns no reason, failed with the reason it
  // returns, or with the message of what it threw (then thrown on; a
  // failure to record that is not told over the write's own).
  void Record(std::int64_t run, const std::function<std::string()>& write);

  // The first number after the highest the series has given out; nothing
  // for a series with no run (or with the largest number given out).
  std::optional<std::int32_t> NextNumber(const std::string& series);
  std::vector<std::string> SeriesNames();
  std::vector<RunRecord> History(const std::optional<std::string>& series);
  // Every number the series has given out, as ascending disjoint ranges.
  std::vector<NumberRange> GivenOut(const std::string& series);

 private:
  std::vector<NumberRange> Wanted(const TakeRequest& request,
                                  std::optional<std::int64_t> series);

  std::unique_ptr<RegisterStore> store_;
};

}  // namespace vantrel
