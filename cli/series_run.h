// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --series: a job's numbers taken in the register before it
// writes anything, and how it ended recorded after.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/options.h"
#include "core/register/run.h"

namespace vantrel::cli {

// What a job writes to: "saída padrão" for "-" or nothing, else the file's
// full path.
std::string RunDestination(const std::string& output);

// Takes options.first..last (or options.next numbers) for options.series,
// then calls write(first, last) for the numbers taken and records its
// outcome: done when it returns 0, failed (with the reason) when it
// returns something else or throws (rethrown). Numbers an earlier run
// holds are said on err, one line each, and nothing is written (exit 1)
// unless options.reprint. A register that cannot be used throws
// RegisterError before anything is written.
int RunInSeries(const Options& options, RunKind kind,
                const std::string& destination, std::FILE* err,
                const std::function<int(std::int32_t, std::int32_t)>& write);

}  // namespace vantrel::cli
