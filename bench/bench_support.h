// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's benchmarks share: a window set up as a user gets it,
// and a clock that stops only once the process is idle again.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sys/resource.h>

#include <cstdint>
#include <optional>

#include "gui/window/main.h"

namespace vantrel::bench {

inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) /
             1e6;
}

inline double Seconds(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Runs the event loop (idle work included) until the process has used no
// CPU for 0.5 s, beyond the few milliseconds the polling itself costs;
// returns the time on `since` when it went quiet.
inline double Settle(const QElapsedTimer& since) {
  double quietFrom = Seconds(since);
  double cpuAtQuiet = CpuSeconds();
  while (Seconds(since) < 600) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(10);
    const double cpu = CpuSeconds();
    const double now = Seconds(since);
    if (cpu - cpuAtQuiet > 0.02) {  // busy: the quiet window starts again
      quietFrom = now;
      cpuAtQuiet = cpu;
    } else if (now - quietFrom >= 0.5) {
      break;
    }
  }
  return quietFrom;
}

// A budget that never stands in the way of the figures asked for.
inline void PlentyOfMemory(TForm1& form) {
  form.AvailableMemory = [] {
    return std::optional<std::uint64_t>(std::uint64_t{1} << 40);
  };
}

// "Gerar sequência" for first..last, clicked as a user would.
inline void Generate(TForm1& form, int first, int last) {
  form.JvUpDown1->SetPosition(first);
  form.JvUpDown2->SetPosition(last);
  form.Button1->click();
}

}  // namespace vantrel::bench
