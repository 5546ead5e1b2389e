// SPDX-License-Identifier: GPL-3.0-or-later
// The register on a PostgreSQL server, against the least a server can do
// for the same numbers, on one server of the benchmark's own (fsync on):
//
// - 16 clients at once, each taking 1 000 numbers one at a time through
//   the register (a run taken with --next 1 and its outcome recorded, as
//   a job does), against the same clients each running a bare
//   `UPDATE ... RETURNING` on one counter row. Each round checks that the
//   16 000 numbers are every number once, none skipped.
// - One `vantrel-seq --next 1` (a new process and connection) against one
//   `psql -c "UPDATE ... RETURNING"` (the same).
//
// Run through bench/register_server_ratio.py for the medians and ratios.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/register/postgres_store.h"
#include "core/register/register.h"
#include "core/register/register_error.h"
#include "tests/support/postgres_server.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kClients = 16;
constexpr int kEach = 1000;

vantrel::test::PostgresServer& Server() {
  static vantrel::test::PostgresServer server(true);
  return server;
}

// The benchmark's database, with the bare loop's counters.
const std::string& Database() {
  static const std::string database = [] {
    const std::string name = Server().NewDatabase();
    Server().Sql(name,
                 "CREATE TABLE counter (id integer PRIMARY KEY, value bigint "
                 "NOT NULL)");
    return name;
  }();
  return database;
}

std::string Uri() { return Server().SocketUri(Database()); }

// A new series whose highest number given out is 0.
std::string NewSeries(vantrel::Register& reg) {
  static int made = 0;
  // Appended: GCC 12 sees a false overlap in `"S" + std::to_string(...)`.
  std::string name(1, 'S');
  name.append(std::to_string(++made));
  vantrel::TakeRequest first;
  first.series = name;
  first.numbers = {{0, 0}};
  reg.Take(first);
  return name;
}

// True when the numbers are 1..n, each once.
bool EveryNumberOnce(std::vector<std::int64_t> numbers) {
  std::sort(numbers.begin(), numbers.end());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] != static_cast<std::int64_t>(i) + 1) {
      return false;
    }
  }
  return true;
}

// kClients threads, each with its own connection made by open(), then
// take(connection) kEach times, started together; the seconds from the
// start to the last client's end, and every number taken.
template <typename Open, typename Take>
double Clients(Open open, Take take, std::vector<std::int64_t>& numbers) {
  std::vector<std::vector<std::int64_t>> taken(kClients);
  std::latch ready(kClients);
  std::latch go(1);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      auto connection = open();
      ready.count_down();
      go.wait();
      for (int i = 0; i < kEach; ++i) {
        taken[static_cast<std::size_t>(c)].push_back(take(*connection));
      }
    });
  }
  ready.wait();
  const auto start = std::chrono::steady_clock::now();
  go.count_down();
  for (std::thread& client : clients) {
    client.join();
  }
  const std::chrono::duration<double> seconds =
      std::chrono::steady_clock::now() - start;
  numbers.clear();
  for (const auto& some : taken) {
    numbers.insert(numbers.end(), some.begin(), some.end());
  }
  return seconds.count();
}

void Report(benchmark::State& state, double seconds,
            const std::vector<std::int64_t>& numbers) {
  state.SetIterationTime(seconds);
  if (!EveryNumberOnce(numbers)) {
    state.SkipWithError("a number was given twice or skipped");
  }
  state.counters["reservations/s"] =
      benchmark::Counter(kClients * kEach, benchmark::Counter::kIsRate);
}

void BM_RegisterClients(benchmark::State& state) {
  for (auto _ : state) {
    vantrel::Register setup(
        vantrel::PostgresStore::Open(Uri(), vantrel::RegisterOpen::kTake));
    const std::string series = NewSeries(setup);
    std::vector<std::int64_t> numbers;
    const double seconds = Clients(
        [] {
          return std::make_unique<vantrel::Register>(
              vantrel::PostgresStore::Open(Uri(),
                                           vantrel::RegisterOpen::kTake));
        },
        [&](vantrel::Register& reg) {
          vantrel::TakeRequest request;
          request.series = series;
          request.next = 1u;
          const vantrel::TakeResult taken = reg.Take(request);
          reg.Finish(*taken.run, vantrel::RunOutcome::kDone);
          return std::int64_t{taken.numbers.front().first};
        },
        numbers);
    Report(state, seconds, numbers);
  }
}
BENCHMARK(BM_RegisterClients)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct Connection {
  explicit Connection(PGconn* c) : connection(c) {}
  ~Connection() { PQfinish(connection); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  PGconn* connection;
};

void BM_BareUpdateClients(benchmark::State& state) {
  static int round = 0;
  for (auto _ : state) {
    const std::string id = std::to_string(++round);
    Server().Sql(Database(), "INSERT INTO counter VALUES (" + id + ", 0)");
    std::vector<std::int64_t> numbers;
    const double seconds = Clients(
        [] { return std::make_unique<Connection>(PQconnectdb(Uri().c_str())); },
        [&](Connection& c) {
          const char* values[] = {id.c_str()};
          PGresult* result =
              PQexecParams(c.connection,
                           "UPDATE counter SET value = value + 1 WHERE id = $1 "
                           "RETURNING value",
                           1, nullptr, values, nullptr, nullptr, 0);
          const std::int64_t value = PQresultStatus(result) == PGRES_TUPLES_OK
                                         ? std::stoll(PQgetvalue(result, 0, 0))
                                         : -1;
          PQclear(result);
          return value;
        },
        numbers);
    Report(state, seconds, numbers);
  }
}
BENCHMARK(BM_BareUpdateClients)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_NextOneProcess(benchmark::State& state) {
  static const std::string series = [] {
    vantrel::Register reg(
        vantrel::PostgresStore::Open(Uri(), vantrel::RegisterOpen::kTake));
    return NewSeries(reg);
  }();
  for (auto _ : state) {
    const vantrel::test::ProcessResult r = vantrel::test::RunProgram(
        VANTREL_SEQ_PATH,
        {"--register", Uri(), "--series", series, "--next", "1"});
    if (r.exitCode != 0) {
      state.SkipWithError(r.err.c_str());
      break;
    }
  }
}
BENCHMARK(BM_NextOneProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PsqlUpdateProcess(benchmark::State& state) {
  Server().Sql(Database(),
               "INSERT INTO counter VALUES (0, 0) ON CONFLICT DO NOTHING");
  for (auto _ : state) {
    const vantrel::test::ProcessResult r = vantrel::test::RunProgram(
        "/usr/lib/postgresql/15/bin/psql",
        {"-X", "-q", "-d", Uri(), "-c",
         "UPDATE counter SET value = value + 1 WHERE id = 0 RETURNING "
         "value"});
    if (r.exitCode != 0) {
      state.SkipWithError(r.err.c_str());
      break;
    }
  }
}
BENCHMARK(BM_PsqlUpdateProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
