// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/standard_output.h"

#include "core/platform/errors.h"
#include "core/platform/write_all.h"

namespace vantrel::cli {

void StandardOutputSink::Write(std::string_view bytes) {
  switch (WriteAll(StandardOutput(), bytes)) {
    case WriteOutcome::kDone:
      return;
    case WriteOutcome::kReaderGone:
      throw ReaderGone();
    case WriteOutcome::kFailed:
      break;
  }
  throw StreamWriteError();
}

}  // namespace vantrel::cli
