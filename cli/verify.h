// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --verify: what a scanner read against the range printed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/verify/scan_verifier.h"

namespace vantrel::cli {

// What --verify reads besides FIRST and LAST.
struct VerifyOptions {
  // --missing: the reprint's lines instead of the report.
  bool missingOnly = false;
  // --column: the field (from 1) of each line that holds the code; 0: the
  // line is the code.
  int column = 0;
  // The scanner's logs; none, or "-", means standard input.
  std::vector<std::string> logs;
  // Numbers of the range never given out (see ScanVerifier::LeaveOut).
  std::vector<NumberRun> leftOut;
};

// Checks the logs against first..last (first <= last, as the command line
// made sure) and prints the numbers never read as runs, then LOG:LINE: for
// every repeated, foreign or invalid code, then one summary line; with
// missingOnly, only the sequence lines (CR LF) of the numbers never read,
// the summary going to err.
//
// Logs are read as text (a byte order mark dropped, UTF-16 turned into
// UTF-8); a log with no code but lines of fields with one says so on err
// and names --column.
//
// Returns 0 when every number of the range was read exactly once and
// nothing else was read, 1 otherwise, 2 for a range that does not fit in
// memory, a log that cannot be read (said on err), a report that cannot
// list every line (no room for the scratch file) or out that cannot be
// written.
int RunVerify(std::int32_t first, std::int32_t last,
              const VerifyOptions& options, std::FILE* out, std::FILE* err);

// The same check against every number a series of the register gave out:
// its lowest to its highest, less the numbers between its runs that no
// run took, which are outside the range when read. A series with no
// numbers is said on err (exit 2); a register that cannot be read throws
// RegisterError.
int RunSeriesVerify(const std::string& registerPath, const std::string& series,
                    const VerifyOptions& options, std::FILE* out,
                    std::FILE* err);

}  // namespace vantrel::cli
