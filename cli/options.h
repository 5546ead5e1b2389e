// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq's command line: one table of options with their help, read
// whole before anything is done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/labels.h"
#include "cli/verify.h"

namespace vantrel::cli {

enum class Mode {
  kSequence,
  kName,
  kCheck,
  kVerify,
  kLabels,
  kSheets,
  kHistory,
  kCreateRegister,
  kHelp,
  kVersion
};

// What the command line asks for.
struct Options {
  Mode mode = Mode::kSequence;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::string output;  // empty or "-": standard output
  // kCheck: the files to check; none means standard input.
  std::vector<std::string> checkFiles;
  // kVerify: the range is first..last; the logs and what to print.
  VerifyOptions verify;
  // kLabels: where, how and, with --from, of which lines.
  LabelOptions labels;
  // kSheets: the words the sheets listed must hold.
  std::string sheetQuery;
  // --series: the sequence or the labels are a run of it, taken in the
  // register first; --verify checks against all it gave out; --history
  // lists only its runs. Empty: no register is opened.
  std::string series;
  std::string registerPath;  // --register; empty: VANTREL_REGISTER, default
  std::optional<std::uint32_t> next;  // --next N in place of FIRST LAST
  bool reprint = false;
};

// The options, or nothing and the problem in the words the user reads
// (Portuguese, without the program's name in front).
std::optional<Options> ParseArguments(const std::vector<std::string>& args,
                                      std::string& problem);

// What --help prints.
std::string HelpText();

}  // namespace vantrel::cli
