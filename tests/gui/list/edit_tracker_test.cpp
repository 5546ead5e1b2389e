// SPDX-License-Identifier: GPL-3.0-or-later
// What an action's edits add up to, with no editor: the bytes named in the
// text as it is after them, a refusal and the removal it must take back.
#include "gui/list/edit_tracker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(const EditTracker::Range& range, std::ostream* out) {
  *out << range.first << ".." << range.last;
}

namespace {

struct Edit {
  bool insert;
  long position;
  long length;
};

struct Case {
  const char* name;
  std::vector<Edit> edits;
  std::optional<EditTracker::Range> touched;
};

constexpr Edit Ins(long position, long length) {
  return {true, position, length};
}
constexpr Edit Del(long position, long length) {
  return {false, position, length};
}

class EditTrackerRange : public testing::TestWithParam<Case> {};

TEST_P(EditTrackerRange, NamesTheBytesInTodaysPositions) {
  EditTracker tracker;
  for (const Edit& edit : GetParam().edits) {
    if (edit.insert) {
      tracker.Inserted(edit.position, edit.length);
    } else {
      tracker.Removed(edit.position, edit.length);
    }
  }
  EXPECT_EQ(tracker.Pending(), GetParam().touched.has_value());
  EXPECT_EQ(tracker.TakeTouched(), GetParam().touched);
  // Taken once: the next action starts with nothing.
  EXPECT_FALSE(tracker.Pending());
  EXPECT_EQ(tracker.TakeTouched(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditTrackerRange,
    testing::Values(
        Case{"nothing", {}, std::nullopt},
        Case{"empty edits are none", {Ins(5, 0), Del(9, 0)}, std::nullopt},
        Case{"one insertion", {Ins(10, 5)}, EditTracker::Range{10, 15}},
        Case{"a removal touches its place",
             {Del(30, 10)},
             EditTracker::Range{30, 30}},
        Case{"typing on",
             {Ins(10, 1), Ins(11, 1), Ins(12, 1)},
             EditTracker::Range{10, 13}},
        Case{"insertion past the range",
             {Ins(10, 5), Ins(20, 3)},
             EditTracker::Range{10, 23}},
        // The range's end moves on with the text in front of it.
        Case{"insertion before the range",
             {Ins(10, 5), Ins(2, 3)},
             EditTracker::Range{2, 18}},
        Case{"part of an insertion taken back",
             {Ins(10, 5), Del(12, 2)},
             EditTracker::Range{10, 13}},
        Case{"the range removed with more around it",
             {Ins(10, 5), Del(5, 20)},
             EditTracker::Range{5, 5}},
        Case{"removal before the range",
             {Ins(40, 4), Del(0, 16)},
             EditTracker::Range{0, 28}},
        Case{"removal past the range",
             {Ins(10, 5), Del(50, 10)},
             EditTracker::Range{10, 50}},
        // A selection typed over: removed, then the key goes in.
        Case{"selection replaced",
             {Del(100, 60), Ins(100, 1)},
             EditTracker::Range{100, 101}}),
    [](const testing::TestParamInfo<Case>& param) {
      std::string name = param.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
          c = '_';
        }
      }
      return name;
    });

TEST(EditTracker, RefusalTellsWhetherARemovalCameFirst) {
  EditTracker tracker;
  tracker.Removed(0, 32);  // the selection the paste was to replace
  tracker.Refused();
  EXPECT_TRUE(tracker.Pending());
  EXPECT_TRUE(tracker.WasRefused());
  const auto refusal = tracker.TakeRefusal();
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->removedFirst);
  EXPECT_FALSE(tracker.TakeRefusal());
  // The removal's place is still named, once.
  EXPECT_EQ(tracker.TakeTouched(), (EditTracker::Range{0, 0}));
  EXPECT_FALSE(tracker.Pending());

  // Typing at the bound: nothing was removed to take back.
  tracker.Refused();
  EXPECT_TRUE(tracker.Pending());
  EXPECT_FALSE(tracker.TakeRefusal()->removedFirst);
  EXPECT_EQ(tracker.TakeTouched(), std::nullopt);
}

TEST(EditTracker, ARemovalIsOnlyTakenBackInItsOwnAction) {
  EditTracker tracker;
  tracker.Removed(3, 4);
  tracker.TakeTouched();  // the action ended
  tracker.Refused();
  EXPECT_FALSE(tracker.TakeRefusal()->removedFirst);
}

TEST(EditTracker, ForgetDropsEditsOfATextNoLongerShown) {
  EditTracker tracker;
  tracker.Removed(3, 4);
  tracker.Inserted(3, 2);
  tracker.Refused();
  tracker.Forget();
  // The refusal is still to be told; nothing of the old text is undone.
  EXPECT_TRUE(tracker.Pending());
  EXPECT_FALSE(tracker.TakeRefusal()->removedFirst);
  EXPECT_EQ(tracker.TakeTouched(), std::nullopt);
}

TEST(EditTracker, StartOverTouchesTheNewTextsStart) {
  EditTracker tracker;
  tracker.Inserted(500, 7);
  tracker.Removed(0, 900);
  tracker.StartOver();
  tracker.Inserted(0, 1);  // the key typed into the new text
  EXPECT_EQ(tracker.TakeTouched(), (EditTracker::Range{0, 1}));
  tracker.Removed(0, 1);
  tracker.StartOver();
  tracker.Refused();
  EXPECT_FALSE(tracker.TakeRefusal()->removedFirst);
}

}  // namespace
