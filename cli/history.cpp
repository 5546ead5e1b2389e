// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history.h"

#include <optional>
#include <vector>

#include "core/platform/errors.h"
#include "core/platform/write_all.h"
#include "core/register/register.h"
#include "core/register/register_choice.h"
#include "core/register/register_path.h"
#include "core/register/run_text.h"

namespace vantrel::cli {

int RunHistory(const std::string& registerPath, const std::string& series) {
  std::vector<RunRecord> runs;
  if (auto store =
          OpenRegisterStore(RegisterPath(registerPath), RegisterOpen::kRead)) {
    runs = Register(std::move(store))
               .History(series.empty() ? std::nullopt : std::optional(series));
  }
  const std::string text = HistoryCsv(runs);
  // The bytes as they are: the lines end in CR LF on every system.
  if (WriteAll(StandardOutput(), text) == WriteOutcome::kFailed) {
    throw StreamWriteError(LastWriteFailureReason());
  }
  return 0;
}

}  // namespace vantrel::cli
