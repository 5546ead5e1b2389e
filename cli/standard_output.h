// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output as a filter's: the bytes as they are, and a reader that
// went away (`| head`) the quiet end of the run.
#pragma once

#include <string_view>

#include "core/output/output_sink.h"

namespace vantrel::cli {

// Thrown when the reader of standard output went away: not a failure, so
// not a std::exception; the program ends quietly with 0.
struct ReaderGone {};

// Throws ReaderGone, or vantrel::StreamWriteError when a write fails.
class StandardOutputSink final : public OutputSink {
 public:
  void Write(std::string_view bytes) override;
};

}  // namespace vantrel::cli
