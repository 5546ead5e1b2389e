// SPDX-License-Identifier: GPL-3.0-or-later
// The one way tests stand in for the user at a modal step (a dialog or a
// message box): the test sets an answer, and the next time that step would
// show itself it hands what it would have shown to the answer instead and
// takes its result. Each answer serves once, so a test that fails before
// its step comes up leaves nothing for the next one; nullptr puts the real
// dialog back.
#pragma once

#include <utility>

// Owner declares `Answer`, a std::function that gets what would be shown
// and returns what the user would have chosen, and derives from
// TestSeam<Owner>.
template <typename Owner>
class TestSeam {
 public:
  template <typename Answer>
  static void SetNextAnswer(Answer&& answer) {
    Slot() = std::forward<Answer>(answer);
  }

 protected:
  // The answer for this showing, taken out of the seam; empty when the real
  // dialog is to be shown.
  static auto TakeNextAnswer() { return std::exchange(Slot(), nullptr); }

 private:
  static auto& Slot() {
    static typename Owner::Answer answer;
    return answer;
  }
};
