// SPDX-License-Identifier: GPL-3.0-or-later
// Lines per second of the sequence generator into a reused buffer, against
// the plain per-value form (format, then AppendCheckDigit).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/labels/itf.h"
#include "core/sequence/line_check.h"
#include "core/sequence/sequence.h"

namespace {

constexpr std::int32_t kFirst = 123456789;

void BM_FastGenerator(benchmark::State& state) {
  const auto blockLines = static_cast<std::size_t>(state.range(0));
  std::string buffer(blockLines * vantrel::kLineBytes, '\0');
  // A range long enough that no iteration runs out of numbers.
  vantrel::SequenceGenerator gen(kFirst, vantrel::kMaxValue);
  for (auto _ : state) {
    if (gen.Fill(buffer.data(), blockLines) != blockLines) {
      gen = vantrel::SequenceGenerator(kFirst, vantrel::kMaxValue);
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(blockLines));
  state.SetBytesProcessed(state.items_processed() *
                          static_cast<std::int64_t>(vantrel::kLineBytes));
}
BENCHMARK(BM_FastGenerator)->Arg(256)->Arg(4096)->Arg(65536);

void BM_PlainPerValue(benchmark::State& state) {
  const auto blockLines = static_cast<std::size_t>(state.range(0));
  std::string buffer(blockLines * vantrel::kLineBytes, '\0');
  std::int32_t value = kFirst;
  for (auto _ : state) {
    char* out = buffer.data();
    for (std::size_t i = 0; i < blockLines; ++i) {
      const std::string line = vantrel::SequenceLine(value++);
      std::memcpy(out, line.data(), vantrel::kLineChars);
      std::memcpy(out + vantrel::kLineChars, "\r\n", 2);
      out += vantrel::kLineBytes;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(blockLines));
}
BENCHMARK(BM_PlainPerValue)->Arg(4096);

// The whole list in one block, as the window takes it.
void BM_SequenceText(benchmark::State& state) {
  const auto lines = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    std::string text = vantrel::SequenceText(kFirst, kFirst + lines - 1);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SequenceText)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Checking a list's lines: the word-at-a-time check that --check runs on
// every line against the plain byte loop, over 4096 generated lines.
template <bool kFast>
void BM_CheckLines(benchmark::State& state) {
  const std::string text = vantrel::SequenceText(kFirst, kFirst + 4095);
  for (auto _ : state) {
    unsigned valid = 0;
    for (std::size_t at = 0; at < text.size(); at += vantrel::kLineBytes) {
      if constexpr (kFast) {
        valid += vantrel::IsValidLine14(text.data() + at) ? 1u : 0u;
      } else {
        valid +=
            vantrel::CheckLine(std::string_view(text).substr(at, 14)).Valid()
                ? 1u
                : 0u;
      }
    }
    benchmark::DoNotOptimize(valid);
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_CheckLines<true>)->Name("BM_IsValidLine14");
BENCHMARK(BM_CheckLines<false>)->Name("BM_CheckLine");

// The symbol of one line, as the preview and the export make it.
void BM_ItfWidths(benchmark::State& state) {
  const std::string line = vantrel::SequenceLine(kFirst);
  for (auto _ : state) {
    auto widths = vantrel::ItfWidths(line, 2.5);
    benchmark::DoNotOptimize(widths.data());
  }
}
BENCHMARK(BM_ItfWidths);

}  // namespace

BENCHMARK_MAIN();
