// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history.h"

#include <optional>

#include "core/platform/errors.h"
#include "core/platform/write_all.h"
#include "core/register/register.h"
#include "core/register/register_choice.h"
#include "core/register/register_path.h"
#include "core/register/run_text.h"

namespace vantrel::cli {

int RunHistory(const std::string& registerPath, const std::string& series) {
  std::string text = HistoryCsvHeader();
  if (auto store =
          OpenRegisterStore(RegisterPath(registerPath), RegisterOpen::kRead)) {
    Register reg(std::move(store));
    for (const RunRecord& run :
         reg.History(series.empty() ? std::nullopt : std::optional(series))) {
      text += HistoryCsvLine(run);
    }
  }
  // The bytes as they are: the lines end in CR LF on every system.
  if (WriteAll(StandardOutput(), text) == WriteOutcome::kFailed) {
    throw StreamWriteError(LastWriteFailureReason());
  }
  return 0;
}

}  // namespace vantrel::cli
