// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/series_run.h"

#include <filesystem>
#include <system_error>

#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "core/register/register.h"
#include "core/register/register_choice.h"
#include "core/register/register_error.h"
#include "core/register/register_path.h"
#include "core/register/run_text.h"
#include "core/register/workstation.h"

namespace vantrel::cli {

namespace {

// The earlier runs named one by one; a reprint over thousands says how
// many more.
constexpr std::size_t kRunsNamed = 10;

}  // namespace

std::string RunDestination(const std::string& output) {
  if (output.empty() || output == "-") {
    return "saída padrão";
  }
  namespace fs = std::filesystem;
  const std::u8string name(output.begin(), output.end());
  std::error_code error;
  const fs::path full = fs::absolute(fs::path(name), error);
  if (error) {
    return output;
  }
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

int RunInSeries(const Options& options, RunKind kind,
                const std::string& destination, std::FILE* err,
                const std::function<int(std::int32_t, std::int32_t)>& write) {
  Register reg(OpenRegisterStore(RegisterPath(options.registerPath),
                                 RegisterOpen::kTake));
  TakeRequest request;
  request.series = options.series;
  if (options.next) {
    request.next = options.next;
  } else {
    request.numbers = {{options.first, options.last}};
  }
  request.info = {kind, destination, WorkstationName(), UserName()};
  request.reprint = options.reprint;
  const TakeResult taken = reg.Take(request);
  if (!taken.run) {
    for (std::size_t i = 0; i < taken.takenBefore.size(); ++i) {
      if (i == kRunsNamed) {
        Printf(err, "vantrel-seq: e mais %s faixas já dadas\n",
               std::to_string(taken.takenBefore.size() - i).c_str());
        break;
      }
      Printf(err, "vantrel-seq: %s\n",
             TakenBeforeText(options.series, taken.takenBefore[i]).c_str());
    }
    Printf(err,
           "vantrel-seq: nada foi escrito; para imprimir esses números de "
           "novo, como reimpressão, use --reprint\n");
    return kExitNotClean;
  }
  // One range: the command line asks for one.
  const NumberRange numbers = taken.numbers.front();
  int code = 0;
  reg.Record(*taken.run, [&] {
    code = write(numbers.first, numbers.last);
    return code == 0 ? std::string()
                     : "terminou com o código " + std::to_string(code);
  });
  return code;
}

}  // namespace vantrel::cli
