// SPDX-License-Identifier: GPL-3.0-or-later
// The register's rules on both stores, a real SQLite file and a real
// PostgreSQL server: what a job may take, what comes next, what a reprint
// and an unfinished run leave on record.
#include "core/register/register.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/register/register_choice.h"
#include "core/register/register_error.h"
#include "core/sequence/sequence.h"
#include "tests/support/register_stores.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

class RegisterRules : public ::testing::TestWithParam<test::StoreKind> {
 protected:
  void SetUp() override {
    std::string why;
    where_ = test::NewRegister(GetParam(), dir_, why);
    if (where_.empty()) {
      GTEST_SKIP() << why;
    }
  }
  Register Open() {
    return Register(OpenRegisterStore(where_, RegisterOpen::kTake));
  }
  static TakeRequest Ask(const std::string& series,
                         std::vector<NumberRange> numbers,
                         const std::string& destination = "a.txt") {
    TakeRequest request;
    request.series = series;
    request.numbers = std::move(numbers);
    request.info.destination = destination;
    return request;
  }
  static TakeRequest Next(const std::string& series, std::uint32_t n) {
    TakeRequest request;
    request.series = series;
    request.next = n;
    return request;
  }

  test::TempDir dir_;
  std::string where_;
};

TEST_P(RegisterRules, TakesNumbersOnceAndNamesTheRunThatHoldsThem) {
  Register reg = Open();
  const TakeResult first = reg.Take(Ask("Cliente A", {{100, 199}}, "a.txt"));
  ASSERT_TRUE(first.run);
  EXPECT_TRUE(first.takenBefore.empty());

  const TakeResult refused = reg.Take(Ask("Cliente A", {{150, 250}}, "b.txt"));
  EXPECT_FALSE(refused.run);
  ASSERT_EQ(refused.takenBefore.size(), 1u);
  EXPECT_EQ(refused.takenBefore[0].numbers, (NumberRange{150, 199}));
  EXPECT_EQ(refused.takenBefore[0].run.id, *first.run);
  EXPECT_EQ(refused.takenBefore[0].run.info.destination, "a.txt");
  // Nothing of the refused job is on record.
  EXPECT_EQ(reg.History("Cliente A").size(), 1u);
  EXPECT_EQ(reg.NextNumber("Cliente A"), 200);

  // Another series is another count.
  EXPECT_TRUE(reg.Take(Ask("Cliente B", {{100, 199}})).run);
}

TEST_P(RegisterRules, FindsEveryEarlierRunInsideAndAroundTheRange) {
  Register reg = Open();
  for (const NumberRange range :
       {NumberRange{0, 9}, NumberRange{20, 29}, NumberRange{40, 49}}) {
    ASSERT_TRUE(reg.Take(Ask("S", {range})).run);
  }
  struct Case {
    NumberRange asked;
    std::vector<NumberRange> taken;
  } cases[] = {
      {{10, 19}, {}},
      {{5, 5}, {{5, 5}}},
      {{9, 20}, {{9, 9}, {20, 20}}},
      {{0, 100}, {{0, 9}, {20, 29}, {40, 49}}},
      {{45, 60}, {{45, 49}}},
      {{50, 60}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked.first) + ".." +
                 std::to_string(c.asked.last));
    TakeRequest request = Ask("S", {c.asked});
    std::vector<NumberRange> found;
    // Refused requests change nothing, so each case sees the same runs.
    if (!c.taken.empty()) {
      for (const TakenBefore& before : reg.Take(request).takenBefore) {
        found.push_back(before.numbers);
      }
    }
    EXPECT_EQ(found, c.taken);
  }
}

TEST_P(RegisterRules, AReprintGoesThroughAndTakesOnlyTheNewNumbers) {
  Register reg = Open();
  ASSERT_TRUE(reg.Take(Ask("S", {{100, 199}})).run);
  TakeRequest again = Ask("S", {{150, 250}}, "b.txt");
  again.reprint = true;
  const TakeResult reprint = reg.Take(again);
  ASSERT_TRUE(reprint.run);
  EXPECT_EQ(reprint.numbers, (std::vector<NumberRange>{{150, 250}}));
  const std::vector<RunRecord> runs = reg.History("S");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].info.kind, RunKind::kReprint);
  EXPECT_EQ(runs[1].numbers, (std::vector<NumberRange>{{150, 250}}));
  EXPECT_EQ(reg.GivenOut("S"), (std::vector<NumberRange>{{100, 250}}));
  EXPECT_EQ(reg.NextNumber("S"), 251);
  // 200..250 are now the reprint's: a later job names it.
  const TakeResult late = reg.Take(Ask("S", {{240, 260}}));
  ASSERT_EQ(late.takenBefore.size(), 1u);
  EXPECT_EQ(late.takenBefore[0].run.id, *reprint.run);
  EXPECT_EQ(late.takenBefore[0].numbers, (NumberRange{240, 250}));
}

TEST_P(RegisterRules, NextTakesTheNumbersAfterTheHighest) {
  Register reg = Open();
  EXPECT_THROW(reg.Take(Next("S", 5)), RegisterError);
  ASSERT_TRUE(reg.Take(Ask("S", {{100, 199}})).run);
  ASSERT_TRUE(reg.Take(Ask("S", {{10, 19}})).run);
  const TakeResult next = reg.Take(Next("S", 50));
  ASSERT_TRUE(next.run);
  EXPECT_EQ(next.numbers, (std::vector<NumberRange>{{200, 249}}));

  ASSERT_TRUE(reg.Take(Ask("T", {{kMaxValue - 2, kMaxValue - 1}})).run);
  EXPECT_THROW(reg.Take(Next("T", 2)), RegisterError);
  EXPECT_EQ(reg.Take(Next("T", 1)).numbers,
            (std::vector<NumberRange>{{kMaxValue, kMaxValue}}));
  EXPECT_EQ(reg.NextNumber("T"), std::nullopt);
}

TEST_P(RegisterRules, RefusesRangesThatCannotBeNumbers) {
  Register reg = Open();
  for (const NumberRange bad :
       {NumberRange{5, 4}, NumberRange{-1, 3}, NumberRange{0, kMaxValue + 1}}) {
    EXPECT_THROW(reg.Take(Ask("S", {bad})), RegisterError);
  }
  EXPECT_THROW(reg.Take(Ask("S", {})), RegisterError);
  EXPECT_TRUE(reg.SeriesNames().empty());
}

TEST_P(RegisterRules, ARunStaysUnfinishedUntilItSaysHowItEnded) {
  Register reg = Open();
  const TakeResult a = reg.Take(Ask("S", {{1, 10}}));
  const TakeResult b = reg.Take(Ask("S", {{11, 20}}));
  const TakeResult c = reg.Take(Ask("S", {{21, 30}}));
  reg.Finish(*a.run, RunOutcome::kDone);
  reg.Finish(*b.run, RunOutcome::kFailed, "disco cheio");
  const std::vector<RunRecord> runs = Open().History(std::nullopt);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].outcome, RunOutcome::kDone);
  EXPECT_EQ(runs[1].outcome, RunOutcome::kFailed);
  EXPECT_EQ(runs[1].reason, "disco cheio");
  EXPECT_EQ(runs[2].outcome, RunOutcome::kUnfinished);
  // An unfinished run's numbers are never given again.
  EXPECT_EQ(reg.NextNumber("S"), 31);
  EXPECT_FALSE(reg.Take(Ask("S", {{25, 25}})).run);
}

// A write that returns, gives a reason or throws: each ends its run so,
// and what it threw still reaches the caller.
TEST_P(RegisterRules, RecordsHowTheWriteEnded) {
  Register reg = Open();
  const TakeResult done = reg.Take(Ask("S", {{1, 10}}));
  reg.Record(*done.run, [] { return std::string(); });
  const TakeResult cancelled = reg.Take(Ask("S", {{11, 20}}));
  reg.Record(*cancelled.run, [] { return std::string("cancelada"); });
  const TakeResult thrown = reg.Take(Ask("S", {{21, 30}}));
  EXPECT_THROW(reg.Record(*thrown.run,
                          []() -> std::string {
                            throw std::runtime_error("Stream write error");
                          }),
               std::runtime_error);
  const std::vector<RunRecord> runs = reg.History("S");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].outcome, RunOutcome::kDone);
  EXPECT_EQ(runs[1].outcome, RunOutcome::kFailed);
  EXPECT_EQ(runs[1].reason, "cancelada");
  EXPECT_EQ(runs[2].outcome, RunOutcome::kFailed);
  EXPECT_EQ(runs[2].reason, "Stream write error");
}

TEST_P(RegisterRules, ARunOfSeveralRangesKeepsThemAll) {
  Register reg = Open();
  const TakeResult r = reg.Take(Ask("S", {{30, 39}, {1, 5}, {6, 9}}));
  EXPECT_EQ(r.numbers, (std::vector<NumberRange>{{1, 9}, {30, 39}}));
  EXPECT_EQ(reg.History("S").at(0).numbers, r.numbers);
  EXPECT_TRUE(reg.Take(Ask("S", {{10, 29}})).run);
  EXPECT_EQ(reg.GivenOut("S"), (std::vector<NumberRange>{{1, 39}}));
}

TEST_P(RegisterRules, NamesReachTheDatabaseAsTheyAre) {
  Register reg = Open();
  const std::string names[] = {"x'); DROP TABLE series; --",
                               "Rifa Paróquia 2027", "a\"b;c", "%", "_"};
  for (const std::string& name : names) {
    ASSERT_TRUE(reg.Take(Ask(name, {{1, 2}}, name)).run) << name;
  }
  std::vector<std::string> listed = reg.SeriesNames();
  std::vector<std::string> expected(std::begin(names), std::end(names));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(reg.History("%").size(), 1u);
  EXPECT_EQ(reg.History(names[0]).at(0).info.destination, names[0]);
}

INSTANTIATE_TEST_SUITE_P(Stores, RegisterRules,
                         ::testing::ValuesIn(test::StoreKinds()),
                         test::StoreKindName);

}  // namespace
}  // namespace vantrel
