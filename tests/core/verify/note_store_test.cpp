// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/note_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;

namespace {

ScanNote MakeNote(std::uint64_t i) {
  ScanNote note;
  note.problem = static_cast<ScanProblem>(i % 4);
  note.place = LogPlace{static_cast<std::uint32_t>(i % 3), 1000000000000 + i};
  note.code =
      std::string(i % (kNoteCodeBytes + 1), static_cast<char>('a' + i % 26));
  note.length = i * 7;
  note.value = -static_cast<std::int64_t>(i);
  note.check.problem = static_cast<LineProblem>(i % 4);
  note.check.length = i + 1;
  note.check.position = i + 2;
  note.check.found = '3';
  note.check.expected = '4';
  return note;
}

// Covers each field that MakeNote sets; a field added there must be added here too, or its loss
// would go unseen.
std::string Text(const ScanNote& n) {
  return std::to_string(static_cast<int>(n.problem)) + " " +
         std::to_string(n.place.log) + ":" + std::to_string(n.place.line) +
         " [" + n.code + "] " + std::to_string(n.length) + " " +
         std::to_string(n.value) + " " +
         std::to_string(static_cast<int>(n.check.problem)) + " " +
         std::to_string(n.check.length) + " " +
         std::to_string(n.check.position) + n.check.found + n.check.expected;
}

}  // namespace

// However few memory holds, every note comes back, in order and as it was.
TEST(NoteStore, NotesPastWhatMemoryHoldsComeBackInOrder) {
  std::vector<std::string> expected;
  for (std::uint64_t i = 0; i < 100; ++i) {
    expected.push_back(Text(MakeNote(i)));
  }
  // Nothing kept, one note, a split partway, exactly all 100, and room to spare.
  for (const std::size_t inMemory : {0u, 1u, 42u, 100u, 1000u}) {
    SCOPED_TRACE(inMemory);
    NoteStore store(inMemory);
    for (std::uint64_t i = 0; i < 100; ++i) {
      store.Add(MakeNote(i));
    }
    EXPECT_LE(store.InMemory(), inMemory);
    // Read twice, as a pass must not use the notes up.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::string> read;
      EXPECT_TRUE(store.ForEach([&](const ScanNote& note) {
        read.push_back(Text(note));
        return true;
      }));
      EXPECT_EQ(read, expected);
    }
    std::size_t seen = 0;
    // With 0, 1 or 42 in memory, the 50th note, where the handler stops, lies past those held
    // there.
    store.ForEach([&](const ScanNote&) { return ++seen < 50; });
    EXPECT_EQ(seen, 50u);
    EXPECT_EQ(store.Problem(), "");
  }
}
