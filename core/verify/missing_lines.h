// SPDX-License-Identifier: GPL-3.0-or-later
// The reprint: the sequence lines of the numbers a check found never read,
// in ascending order, made block by block like any sequence list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/sequence/sequence.h"
#include "core/verify/scan_verifier.h"

namespace vantrel {

class MissingLines {
 public:
  // The verifier must be finished, and outlive this.
  explicit MissingLines(const ScanVerifier& verifier);

  std::uint64_t Total() const { return total_; }
  // Writes up to maxLines lines (kLineBytes each, CR LF) to out and returns
  // how many; 0 once every missing number is written.
  std::size_t Fill(char* out, std::size_t maxLines);

 private:
  const ScanVerifier& verifier_;
  std::uint64_t total_;
  std::uint64_t next_ = 0;  // where to look for the next run
  std::optional<SequenceGenerator> run_;
};

}  // namespace vantrel
