// SPDX-License-Identifier: GPL-3.0-or-later
// A run of a series as vantrel-seq makes one (the register opened, the
// numbers checked against the series' earlier runs and taken, the outcome
// recorded) on a series of 1 000 and 100 000 runs against one on a new
// series; and a refused request in the middle of the series. The ranges'
// index is what keeps them level.
//
// The registers go to $VANTREL_BENCH_DIR, else the system's temporary
// folder: on a disk the commits' syncs are most of a run, on a tmpfs
// (/dev/shm) what is left is the look-ups.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "core/register/register.h"
#include "core/register/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
  static const fs::path folder = [] {
    const char* given = std::getenv("VANTREL_BENCH_DIR");
    fs::path base = given != nullptr && *given != '\0'
                        ? fs::path(given)
                        : fs::temp_directory_path();
    base /= "vantrel-register-bench";
    fs::remove_all(base);
    fs::create_directories(base);
    return base;
  }();
  return folder;
}

vantrel::Register Open(const std::string& name) {
  return vantrel::Register(vantrel::SqliteStore::Open(
      (Folder() / name).string(), vantrel::RegisterOpen::kTake));
}

vantrel::TakeRequest Request(const std::string& series,
                             std::optional<vantrel::NumberRange> numbers) {
  vantrel::TakeRequest request;
  request.series = series;
  if (numbers) {
    request.numbers = {*numbers};
  } else {
    request.next = 10;
  }
  request.info.destination = "bench.txt";
  return request;
}

// The register holding series "S" of `runs` runs of 10 numbers, made once.
std::string SeriesOf(int runs) {
  static std::map<int, std::string> made;
  if (auto found = made.find(runs); found != made.end()) {
    return found->second;
  }
  const std::string name = "series-" + std::to_string(runs) + ".sqlite";
  vantrel::Register reg = Open(name);
  for (int i = 0; i < runs; ++i) {
    const auto taken =
        reg.Take(Request("S", i == 0 ? std::optional(vantrel::NumberRange{0, 9})
                                     : std::nullopt));
    reg.Finish(*taken.run, vantrel::RunOutcome::kDone);
  }
  return made[runs] = name;
}

void BM_Run(benchmark::State& state) {
  const int runs = static_cast<int>(state.range(0));
  const std::string name = runs == 0 ? "new.sqlite" : SeriesOf(runs);
  int fresh = 0;
  for (auto _ : state) {
    vantrel::Register reg = Open(name);
    const auto taken = runs == 0
                           ? reg.Take(Request("new " + std::to_string(fresh++),
                                              vantrel::NumberRange{0, 9}))
                           : reg.Take(Request("S", std::nullopt));
    reg.Finish(*taken.run, vantrel::RunOutcome::kDone);
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_Run)->Arg(0)->Arg(1000)->Arg(100000)->Unit(
    benchmark::kMicrosecond);

// Numbers an earlier run holds, halfway through the series: found and
// refused, nothing written.
void BM_Refused(benchmark::State& state) {
  const int runs = static_cast<int>(state.range(0));
  const std::string name = SeriesOf(runs);
  const std::int32_t middle = runs / 2 * 10;
  for (auto _ : state) {
    vantrel::Register reg = Open(name);
    const auto taken =
        reg.Take(Request("S", vantrel::NumberRange{middle, middle + 4}));
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_Refused)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
