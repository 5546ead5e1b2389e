// SPDX-License-Identifier: GPL-3.0-or-later
// The bars of the label PDF against libzint's, module for module: at zint's
// fixed 3:1 every bar and space read from the page's content stream is a
// whole number of modules and the runs must be zint's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/paper_choice.h"
#include "core/output/pdf_writer.h"
#include "core/sequence/sequence.h"
#include "tests/support/label_settings_fixture.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/zint_runs.h"

namespace {

using vantrel::test::ZintRuns;

}  // namespace

TEST(PdfAgainstZint, BarsAndSpacesOfEveryLabelAreZints) {
  vantrel::LabelStyle style;
  style.moduleMm = 0.33;
  style.wideRatio = 3.0;
  style.bearer = vantrel::Bearer::kNone;
  style.digits = false;
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::int32_t> value(vantrel::kMinValue,
                                                    vantrel::kMaxValue);
  std::vector<std::string> lines;
  for (int n = 0; n < 60; ++n) {
    lines.push_back(vantrel::SequenceLine(value(random)));
  }
  vantrel::StringSink sink;
  vantrel::PdfLabelWriter writer(
      sink, vantrel::test::GoodSettings(style, vantrel::test::Sheet3x10()));
  for (const std::string& line : lines) {
    writer.Add(line);
  }
  writer.Finish();
  const auto pages = vantrel::test::ReadPdfPages(sink.Bytes());
  ASSERT_EQ(pages.size(), 2u);
  const auto perLabel = ZintRuns(lines[0]).size() / 2 + 1;  // bars
  std::size_t label = 0;
  for (const auto& page : pages) {
    auto rects = vantrel::test::ScanContent(page).rects;
    ASSERT_EQ(rects.size(), 30 * perLabel);
    for (std::size_t at = 0; at < rects.size(); at += perLabel, ++label) {
      // A symbol's pieces, the start and stop bars and each pair's, come
      // in any order; its bars from left to right.
      const auto begin = rects.begin() + static_cast<std::ptrdiff_t>(at);
      std::sort(begin, begin + static_cast<std::ptrdiff_t>(perLabel),
                [](const auto& a, const auto& b) { return a.x < b.x; });
      std::vector<int> runs;
      for (std::size_t i = at; i < at + perLabel; ++i) {
        const double bar = rects[i].width / style.moduleMm;
        runs.push_back(static_cast<int>(std::lround(bar)));
        ASSERT_NEAR(bar, runs.back(), 0.01 / style.moduleMm);
        if (i + 1 < at + perLabel) {
          const double space =
              (rects[i + 1].x - rects[i].x - rects[i].width) / style.moduleMm;
          runs.push_back(static_cast<int>(std::lround(space)));
          ASSERT_NEAR(space, runs.back(), 0.01 / style.moduleMm);
        }
      }
      ASSERT_EQ(runs, ZintRuns(lines[label])) << lines[label];
    }
  }
}
