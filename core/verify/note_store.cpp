// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/note_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/platform/scratch_file.h"

namespace vantrel {

namespace {

// A note as the scratch file holds it; read back by the same program.
struct Record {
  std::uint64_t line;
  std::uint64_t length;
  std::int64_t value;
  std::uint64_t checkLength;
  std::uint64_t checkPosition;
  std::uint32_t log;
  std::uint8_t problem;
  std::uint8_t checkProblem;
  std::uint8_t codeBytes;
  char found;
  char expected;
  char code[kNoteCodeBytes];
};

// firstRead is not carried over: whoever reads the notes back has to look it up again. Code bytes
// past codeBytes stay zero.
Record ToRecord(const ScanNote& note) {
  Record r{};
  r.line = note.place.line;
  r.length = note.length;
  r.value = note.value;
  r.checkLength = note.check.length;
  r.checkPosition = note.check.position;
  r.log = note.place.log;
  r.problem = static_cast<std::uint8_t>(note.problem);
  r.checkProblem = static_cast<std::uint8_t>(note.check.problem);
  // At most 40, so the length fits its single byte.
  r.codeBytes = static_cast<std::uint8_t>(
      std::min(note.code.size(), std::size_t{kNoteCodeBytes}));
  r.found = note.check.found;
  r.expected = note.check.expected;
  std::memcpy(r.code, note.code.data(), r.codeBytes);
  return r;
}

ScanNote FromRecord(const Record& r) {
  ScanNote note;
  note.place = LogPlace{r.log, r.line};
  note.length = r.length;
  note.value = r.value;
  note.check.length = r.checkLength;
  note.check.position = r.checkPosition;
  note.problem = static_cast<ScanProblem>(r.problem);
  note.check.problem = static_cast<LineProblem>(r.checkProblem);
  note.check.found = r.found;
  note.check.expected = r.expected;
  note.code.assign(r.code, r.codeBytes);
  return note;
}

}  // namespace

NoteStore::NoteStore(std::size_t inMemory) : inMemory_(inMemory) {}

NoteStore::~NoteStore() {
  if (spill_ != nullptr) {
    std::fclose(spill_);
  }
}

// Only the first failure is kept, as later ones tend to follow from it. A stream call can fail
// without setting errno; EIO then stands in, so the text never reads as success.
void NoteStore::Fail(const char* what, int error) {
  if (problem_.empty()) {
    problem_ =
        std::string(what) + ": " + std::strerror(error != 0 ? error : EIO);
  }
}

// Memory fills first and is never emptied, so every note in the scratch file is later than those
// in memory. That is what keeps ForEach in order.
void NoteStore::Add(const ScanNote& note) {
  if (notes_.size() < inMemory_) {
    notes_.push_back(note);
    return;
  }
  if (!problem_.empty()) {
    return;  // the report says it lacks these
  }
  if (spill_ == nullptr) {
    // Cleared so that a stale error of some earlier call is not reported as the reason.
    errno = 0;
    spill_ = OpenScratchFile();
    if (spill_ == nullptr) {
      Fail(
          "não foi possível criar um arquivo temporário para as linhas do "
          "relatório",
          errno);
      return;
    }
  }
  const Record record = ToRecord(note);
  errno = 0;
  if (std::fwrite(&record, sizeof record, 1, spill_) != 1) {
    Fail(
        "não foi possível guardar as linhas do relatório num arquivo "
        "temporário",
        errno);
    return;
  }
  // Counts only records written whole; ForEach reads back exactly this many.
  ++spilled_;
}

// Stopping early at the wish of fn is no failure and returns true.
bool NoteStore::ForEach(const std::function<bool(const ScanNote&)>& fn) {
  for (const ScanNote& note : notes_) {
    if (!fn(note)) {
      return true;
    }
  }
  // Also keeps a null spill_ from the calls below, as a record is counted only once the file
  // exists.
  if (spilled_ == 0) {
    return true;
  }
  errno = 0;
  // A C stream must be flushed or repositioned between writing and reading; the rewind also starts
  // at the first record.
  if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0) {
    Fail("não foi possível ler as linhas do relatório de volta", errno);
    return false;
  }
  Record record;
  for (std::uint64_t i = 0; i < spilled_; ++i) {
    errno = 0;
    if (std::fread(&record, sizeof record, 1, spill_) != 1) {
      Fail("não foi possível ler as linhas do relatório de volta", errno);
      return false;
    }
    // Breaks rather than returns, so that the file position is put back at the end first.
    if (!fn(FromRecord(record))) {
      break;
    }
  }
  // Where the next note would be written, were there one.
  std::fseek(spill_, 0, SEEK_END);
  return true;
}

}  // namespace vantrel
