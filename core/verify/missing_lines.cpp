// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/missing_lines.h"

namespace vantrel {

MissingLines::MissingLines(const ScanVerifier& verifier)
    : verifier_(verifier), total_(verifier.Totals().missing) {}

std::size_t MissingLines::Fill(char* out, std::size_t maxLines) {
  std::size_t done = 0;
  // A run may outlast one call: run_ keeps its place. With 1 to 5 asked for and 1 and 4 read, the
  // runs are 2 to 3, then 5 to 5.
  while (done < maxLines) {
    if (!run_ || run_->Remaining() == 0) {
      const std::uint64_t count =
          NumberRun{verifier_.First(), verifier_.Last()}.Count();
      const std::uint64_t at = verifier_.NextUnread(next_);
      if (at >= count) {
        break;
      }
      // The run ends just before the next read number, or at the end of the range.
      next_ = verifier_.NextRead(at);
      run_.emplace(verifier_.ValueAt(at), verifier_.ValueAt(next_ - 1));
    }
    done += run_->Fill(out + done * kLineBytes, maxLines - done);
  }
  return done;
}

}  // namespace vantrel
