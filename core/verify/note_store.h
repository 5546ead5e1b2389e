// SPDX-License-Identifier: GPL-3.0-or-later
// The notes of a check (repeated, foreign and invalid lines) in the order
// they were found, however many: the first ones in memory, the rest put
// aside in a scratch file as records of one size, so that a log of
// millions of foreign codes costs no more memory than a clean one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/verify/scan_note.h"

namespace vantrel {

class NoteStore {
 public:
  // The notes memory holds before the rest go to the scratch file.
  static constexpr std::size_t kInMemory = 4096;

  explicit NoteStore(std::size_t inMemory = kInMemory);
  ~NoteStore();
  NoteStore(const NoteStore&) = delete;
  NoteStore& operator=(const NoteStore&) = delete;

  void Add(const ScanNote& note);

  // Every note in order; fn returns false to stop. Returns false when a
  // note put aside could not be read back (see Problem).
  bool ForEach(const std::function<bool(const ScanNote&)>& fn);

  // Why notes are missing (the scratch file could not be made, written or
  // read), in the user's words; empty when none is.
  const std::string& Problem() const { return problem_; }
  std::size_t InMemory() const { return notes_.size(); }

 private:
  void Fail(const char* what, int error);

  std::size_t inMemory_;
  std::vector<ScanNote> notes_;
  std::FILE* spill_ = nullptr;
  std::uint64_t spilled_ = 0;
  std::string problem_;
};

}  // namespace vantrel
