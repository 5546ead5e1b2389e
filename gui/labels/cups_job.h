// SPDX-License-Identifier: GPL-3.0-or-later
// A job CUPS has queued, followed and cancelled by its id, and whether the
// print service answers at all. Every call here waits on the scheduler:
// the window makes them off its own thread.
#pragma once

#include <optional>
#include <string>

// The job's state as CUPS tells it (IPP's job-state), with the reasons a
// user is helped by.
enum class CupsJobState {
  kPending,
  kHeld,
  kPrinting,
  kStopped,
  kCanceled,
  kAborted,
  kDone,
};

struct CupsJobStatus {
  CupsJobState state = CupsJobState::kPending;
  bool printerStopped = false;  // the queue is paused ("printer-stopped")
  std::string message;          // the printer's last word on the job, if any
};

// Whether the state is one the job never leaves.
bool IsFinal(CupsJobState state);

// The job's state in the words the user reads: "Na fila", "Imprimindo",
// "Impressa", "Parada: a impressora está pausada"...
std::string CupsJobText(const CupsJobStatus& status);

// The job's state; nothing, with CUPS's reason in problem, when the
// scheduler does not tell it.
std::optional<CupsJobStatus> QueryCupsJob(int id, std::string& problem);

// Cancels the job in CUPS; false, with CUPS's reason in problem, when the
// scheduler refuses.
bool CancelCupsJob(int id, std::string& problem);

// Whether the scheduler (cupsServer(), or server when given: a host or a
// socket's path) takes a connection.
bool CupsServiceRunning(const std::string& server = {});
