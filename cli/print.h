// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --print: the labels sent to a printer as the window sends
// them, the job's own exact pages in gray, never scaled.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cli/labels.h"

namespace vantrel::cli {

// Prints the labels of first..last, or of the list file, on
// options.printer ("-": the default): the printer is asked for first, then
// the job is written whole to a scratch PDF of the pages asked and sent as
// one CUPS job; its id and state go to out. A printer that cannot be used
// is said on err and nothing is sent (exit 2); a job that fails on its way
// is cancelled and said (exit 1). Windows has no such path: --print is
// refused there with the reason (exit 2).
int RunPrint(const LabelOptions& options, std::int32_t first, std::int32_t last,
             std::FILE* out, std::FILE* err);

}  // namespace vantrel::cli
