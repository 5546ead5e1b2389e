// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/run_recorder.h"

void WriteAsRun(RunRecorder* recorder, const RunJob& job,
                const std::function<bool()>& write) {
  if (recorder == nullptr) {
    write();
    return;
  }
  recorder->Write(job, write);
}
