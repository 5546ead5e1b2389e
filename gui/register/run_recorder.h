// SPDX-License-Identifier: GPL-3.0-or-later
// How a job that writes numbers ("Salvar como...", "Exportar lista...",
// "Imprimir...") is kept on record when a series is chosen: its numbers
// taken before it writes anything, its outcome recorded after. The jobs
// know nothing of the register; without a series they just write.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/register/run.h"

// What a job is about to write.
struct RunJob {
  vantrel::RunKind kind = vantrel::RunKind::kList;
  // The file, or the printer.
  std::string destination;
  // The numbers it holds; asked only when a series records the job (a
  // long list takes a moment to walk).
  std::function<std::vector<vantrel::NumberRange>()> numbers;
};

class RunRecorder {
 public:
  virtual ~RunRecorder() = default;
  // Takes the job's numbers, runs write, and records how it ended (write
  // returns false when the user cancelled it). write is not run when the
  // numbers are not to be written: the user said so, or was told why.
  // Failures are thrown, a register that cannot be used before write.
  virtual void Write(const RunJob& job, const std::function<bool()>& write) = 0;
};

// The job through recorder, or straight (no series: no register is opened)
// when there is none.
void WriteAsRun(RunRecorder* recorder, const RunJob& job,
                const std::function<bool()>& write);
