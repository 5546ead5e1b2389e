// SPDX-License-Identifier: GPL-3.0-or-later
// Label PDFs to a CUPS queue as they are: a painter's print path would
// paint black in RGB and round the page to whole points; CUPS takes the
// files with their exact pages and gray bars and is told not to scale them
// (ExactPageOptions). Linux only: Windows prints through its own drivers.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {

// Why nothing was printed, or why a job was cancelled, in the words the
// user reads (lower case, for a caller's prefix).
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CupsJob {
  // "queue" or "queue/instance" (as lpstat and Qt name them); empty: the
  // default destination.
  std::string printer;
  // The documents of the job, PDFs printed one after another in this order
  // (a job too large for one file is several).
  std::vector<std::string> files;
  std::string title;
  double pageWidthMm = 0;
  double pageHeightMm = 0;
  int copies = 1;
  bool collate = true;  // 1 2 3 1 2 3; not: 1 1 2 2 3 3
  bool lastPageFirst = false;
};

// A destination CUPS knows: its name as given (the default's own name
// when none was), and the queue the job goes to.
struct CupsDestination {
  std::string printer;
  std::string queue;
  std::string instance;
};

// The destination of printer (empty: the default); PrintError when CUPS
// does not answer, knows no such queue or has no default. Asking first
// lets a caller refuse before it writes anything.
CupsDestination FindCupsDestination(const std::string& printer);

// A job CUPS took: its id, and its state when last asked.
struct CupsSent {
  std::string printer;
  int id = 0;
  std::string state;    // "na fila", "imprimindo", "concluído", ...
  bool failed = false;  // cancelled or aborted by the queue
};

// Queues the job as one CUPS job of job.files in order. PrintError when
// the queue cannot be reached or refuses it; a job that fails after it was
// created is cancelled before the error is thrown, so no part of it
// prints as though it were all.
CupsSent PrintThroughCups(const CupsJob& job);

// The state of a job now, in the user's words; failed for a job CUPS
// cancelled or aborted.
CupsSent CupsJobState(const CupsDestination& destination, int id);

}  // namespace vantrel
