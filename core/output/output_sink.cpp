// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output/output_sink.h"

#include "core/platform/safe_file_writer.h"

namespace vantrel {

void SafeFileSink::Write(std::string_view bytes) { writer_.Write(bytes); }

}  // namespace vantrel
