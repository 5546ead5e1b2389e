// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/register.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "core/register/register_error.h"
#include "core/sequence/sequence.h"

namespace vantrel {

namespace {

// range less the ascending ranges inside it: the numbers nobody took yet.
std::vector<NumberRange> NotTaken(NumberRange range,
                                  const std::vector<TakenRange>& taken) {
  std::vector<NumberRange> free;
  std::int64_t from = range.first;
  for (const TakenRange& t : taken) {
    if (t.numbers.first > from) {
      free.push_back({static_cast<std::int32_t>(from), t.numbers.first - 1});
    }
    from = std::max<std::int64_t>(from, std::int64_t{t.numbers.last} + 1);
  }
  if (from <= range.last) {
    free.push_back({static_cast<std::int32_t>(from), range.last});
  }
  return free;
}

}  // namespace

Register::Register(std::unique_ptr<RegisterStore> store)
    : store_(std::move(store)) {}

std::vector<NumberRange> Register::Wanted(const TakeRequest& request,
                                          std::optional<std::int64_t> series) {
  if (request.next) {
    const std::optional<std::int32_t> highest =
        series ? store_->HighestTaken(*series) : std::nullopt;
    if (!highest) {
      throw RegisterError("a série " + Quoted(request.series) +
                          " ainda não tem tiragens no registro " +
                          Quoted(Name()) +
                          ": dê PRIMEIRO e ÚLTIMO da primeira");
    }
    const std::int64_t last = std::int64_t{*highest} + *request.next;
    if (*request.next == 0 || last > kMaxValue) {
      throw RegisterError("os " + std::to_string(*request.next) +
                          " números depois de " + std::to_string(*highest) +
                          " passam de " + std::to_string(kMaxValue));
    }
    return {{*highest + 1, static_cast<std::int32_t>(last)}};
  }
  if (request.numbers.empty()) {
    throw RegisterError("não há números a registrar");
  }
  for (const NumberRange& range : request.numbers) {
    if (range.first < kMinValue || range.last > kMaxValue ||
        range.last < range.first) {
      throw RegisterError("a faixa " + std::to_string(range.first) + " a " +
                          std::to_string(range.last) +
                          " não pode ser registrada (" + ValueRangeText() +
                          ")");
    }
  }
  return JoinedRanges(request.numbers);
}

TakeResult Register::Take(const TakeRequest& request) {
  TakeResult result;
  const auto now = std::chrono::system_clock::now();
  store_->WriteTransaction([&] {
    result = {};
    std::optional<std::int64_t> series = store_->FindSeries(request.series);
    result.numbers = Wanted(request, series);
    if (series) {
      for (const NumberRange& range : result.numbers) {
        for (const TakenRange& taken :
             store_->TakenOverlapping(*series, range)) {
          TakenBefore before;
          before.numbers = {std::max(range.first, taken.numbers.first),
                            std::min(range.last, taken.numbers.last)};
          before.run = store_->FindRun(taken.run).value_or(RunRecord{});
          result.takenBefore.push_back(std::move(before));
        }
      }
    }
    if (!result.takenBefore.empty() && !request.reprint) {
      return;  // nothing written: the transaction ends empty
    }
    if (!series) {
      series = store_->AddSeries(request.series);
    }
    RunRecord record;
    record.numbers = result.numbers;
    record.info = request.info;
    if (!result.takenBefore.empty()) {
      record.info.kind = RunKind::kReprint;
    }
    record.when =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch())
            .count();
    record.outcome = RunOutcome::kUnfinished;
    const std::int64_t run = store_->AddRun(*series, record);
    // Only what nobody took before becomes this run's: the taken ranges
    // stay disjoint, which keeps every look-up one step in the index.
    for (const NumberRange& range : result.numbers) {
      std::vector<TakenRange> inside;
      for (const TakenBefore& before : result.takenBefore) {
        if (before.numbers.first >= range.first &&
            before.numbers.last <= range.last) {
          inside.push_back({before.numbers, before.run.id});
        }
      }
      for (const NumberRange& free : NotTaken(range, inside)) {
        store_->AddTaken(*series, {free, run});
      }
    }
    result.run = run;
  });
  return result;
}

void Register::Finish(std::int64_t run, RunOutcome outcome,
                      const std::string& reason) {
  store_->WriteTransaction([&] { store_->SetOutcome(run, outcome, reason); });
}

void Register::Record(std::int64_t run,
                      const std::function<std::string()>& write) {
  std::string reason;
  try {
    reason = write();
  } catch (const std::exception& e) {
    try {
      Finish(run, RunOutcome::kFailed, e.what());
    } catch (const std::exception&) {
      // The write's failure is the one to tell.
    }
    throw;
  } catch (...) {
    try {
      Finish(run, RunOutcome::kFailed, "interrompida");
    } catch (const std::exception&) {
    }
    throw;
  }
  try {
    Finish(run, reason.empty() ? RunOutcome::kDone : RunOutcome::kFailed,
           reason);
  } catch (const RegisterError& e) {
    // A register gone since the numbers were taken (a server down): they
    // stay taken, and the job must not be taken for a recorded one.
    throw RegisterError(std::string(e.what()) +
                        ": não foi possível anotar como a tiragem terminou; "
                        "ela fica no registro como não concluída, e seus "
                        "números não serão dados de novo");
  }
}

std::optional<std::int32_t> Register::NextNumber(const std::string& series) {
  const std::optional<std::int64_t> id = store_->FindSeries(series);
  const std::optional<std::int32_t> highest =
      id ? store_->HighestTaken(*id) : std::nullopt;
  if (!highest || *highest >= kMaxValue) {
    return std::nullopt;
  }
  return *highest + 1;
}

std::vector<std::string> Register::SeriesNames() {
  return store_->SeriesNames();
}

std::vector<RunRecord> Register::History(
    const std::optional<std::string>& series) {
  return store_->Runs(series);
}

std::vector<NumberRange> Register::GivenOut(const std::string& series) {
  const std::optional<std::int64_t> id = store_->FindSeries(series);
  return id ? JoinedRanges(store_->AllTaken(*id)) : std::vector<NumberRange>{};
}

}  // namespace vantrel
