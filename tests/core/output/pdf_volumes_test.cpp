// SPDX-License-Identifier: GPL-3.0-or-later
// A job in volumes: the names, the bound, and files that each hold whole
// pages, numbered as the job's, whose labels together are the job's in
// order, however a line's copies or a cut-and-stack sheet fall.
#include "core/output/pdf_volumes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/labels/paper_choice.h"
#include "core/sequence/sequence.h"
#include "tests/support/label_settings_fixture.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/test_support.h"

using vantrel::LabelStyle;
using vantrel::test::GoodSettings;

namespace {

TEST(PdfVolumes, NamesCountsAndRefusals) {
  const struct {
    const char* file;
    std::uint64_t volume;
    std::uint64_t volumes;
    const char* name;
  } names[] = {
      {"rolo.pdf", 1, 1, "rolo.pdf"},
      {"rolo.pdf", 1, 2, "rolo-001.pdf"},
      {"rolo.pdf", 12, 999, "rolo-012.pdf"},
      {"pasta.v2/rolo", 3, 4, "pasta.v2/rolo-003"},
      {"C:\\etiquetas\\a.b.PDF", 2, 2, "C:\\etiquetas\\a.b-002.PDF"},
      {".pdf", 1, 2, ".pdf-001"},
  };
  for (const auto& n : names) {
    EXPECT_EQ(vantrel::VolumeFileName(n.file, n.volume, n.volumes), n.name);
  }
  EXPECT_EQ(vantrel::VolumeCount(0, 10), 1u);
  EXPECT_EQ(vantrel::VolumeCount(10, 10), 1u);
  EXPECT_EQ(vantrel::VolumeCount(11, 10), 2u);
  EXPECT_EQ(vantrel::VolumeCount(2'000'000, 500'000), 4u);

  EXPECT_EQ(vantrel::VolumePagesProblem("0"),
            "as páginas por volume (0) estão fora do intervalo de 1 a 500000");
  EXPECT_EQ(vantrel::VolumesProblem(999), "");
  EXPECT_EQ(vantrel::VolumesProblem(1000),
            "o trabalho daria 1000 arquivos, mais que 999: peça mais páginas "
            "por volume");
}

TEST(PdfVolumes, TheBoundIsTheReadersUnlessSmallerIsAsked) {
  const auto roll = GoodSettings(LabelStyle(), vantrel::RollPage(100, 50));
  LabelStyle narrow;
  narrow.moduleMm = 0.33;
  const auto sheet = GoodSettings(narrow, vantrel::test::Sheet3x10());
  // A roll's page is one object, a sheet's two: half the pages.
  EXPECT_EQ(vantrel::VolumePages(roll, 0), 500'000u);
  EXPECT_EQ(vantrel::VolumePages(sheet, 0), 250'000u);
  EXPECT_EQ(vantrel::VolumePages(roll, 7), 7u);
  EXPECT_EQ(vantrel::VolumePages(sheet, 400'000), 250'000u);
  // A page of very many small labels is bounded by its bytes.
  LabelStyle tiny;
  tiny.moduleMm = 0.19;
  tiny.digits = false;
  tiny.barHeightMm = 5;
  const auto crowded = GoodSettings(
      tiny, vantrel::WithMarginsAndGaps(vantrel::A4Sheet(4, 30), 5, 5, 0, 0));
  EXPECT_LT(vantrel::VolumePages(crowded, 0), 250'000u);
  EXPECT_GT(vantrel::VolumePages(crowded, 0), 10'000u);
}

struct Volume {
  std::string file;
  std::vector<vantrel::test::PdfPage> pages;
  std::vector<std::string> labels;  // every label's digits, in file order
};

// Writes the job's lines first..last through a volume writer of volumePages
// pages (0: the bound), each line by Add, or cut and stack by AddAt; reads
// every file back.
std::vector<Volume> WriteVolumes(const vantrel::LabelSettings& settings,
                                 std::int32_t first, std::int32_t last,
                                 std::uint64_t volumePages,
                                 const vantrel::test::TempDir& dir,
                                 std::vector<vantrel::PdfVolume>* written) {
  const auto lines = static_cast<std::uint64_t>(last - first + 1);
  const vantrel::LabelSettings job = settings.ForLines(lines);
  vantrel::PdfVolumeWriter pdf(dir.File("job.pdf"), job,
                               vantrel::VolumePages(job, volumePages));
  const vantrel::LabelPlacement& placement = job.Placement();
  if (placement.PageByPage()) {
    const auto copies = static_cast<std::uint64_t>(placement.Options().copies);
    for (std::uint64_t page = 0; page < *placement.JobPages(); ++page) {
      for (int index = 0; index < placement.PlacesPerPage(); ++index) {
        if (const auto label = placement.LabelAt({page, index})) {
          pdf.AddAt(*label,
                    vantrel::SequenceLine(static_cast<std::int32_t>(
                        first + static_cast<std::int32_t>(*label / copies))));
        }
      }
    }
  } else {
    for (std::int32_t v = first; v <= last; ++v) {
      pdf.Add(vantrel::SequenceLine(v));
    }
  }
  pdf.Finish();
  *written = pdf.Written();
  EXPECT_EQ(written->size(), pdf.Volumes());
  std::vector<Volume> volumes;
  for (const vantrel::PdfVolume& v : *written) {
    Volume read;
    read.file = v.file;
    const std::string bytes = vantrel::test::ReadFile(v.file);
    read.pages = vantrel::test::ReadPdfPages(bytes);
    for (const auto& page : read.pages) {
      for (const auto& label : vantrel::test::PaintedLabels(page)) {
        read.labels.push_back(label.digits);
      }
    }
    volumes.push_back(std::move(read));
  }
  return volumes;
}

TEST(PdfVolumes, EachVolumeHoldsWholePagesAndTheJobIsWholeInOrder) {
  LabelStyle style;
  style.moduleMm = 0.33;
  vantrel::PlacementOptions copies;
  copies.copies = 3;  // lines whose copies straddle two pages, and volumes
  vantrel::PlacementOptions stack;
  stack.order = vantrel::FillOrder::kStack;
  const struct {
    const char* what;
    vantrel::LabelSettings settings;
    std::int32_t last;
    std::uint64_t volumePages;
    std::vector<std::uint64_t> pages;  // of each volume
  } cases[] = {
      {"roll",
       GoodSettings(style, vantrel::RollPage(100, 50)),
       24,
       10,
       {10, 10, 5}},
      {"roll in one",
       GoodSettings(style, vantrel::RollPage(100, 50)),
       24,
       0,
       {25}},
      {"copies across volumes",
       GoodSettings(style,
                    vantrel::CustomSheet(vantrel::WithMarginsAndGaps(
                        vantrel::A4Sheet(2, 2), 10, 10, 0, 0)),
                    copies),
       6,
       1,
       {1, 1, 1, 1, 1, 1}},
      {"cut and stack",
       GoodSettings(style, vantrel::CustomSheet(vantrel::test::Sheet3x10()),
                    stack),
       99,
       2,
       {2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const vantrel::test::TempDir dir;
    std::vector<vantrel::PdfVolume> written;
    const auto volumes =
        WriteVolumes(c.settings, 0, c.last, c.volumePages, dir, &written);
    ASSERT_EQ(volumes.size(), c.pages.size());
    std::vector<std::string> labels;
    std::uint64_t page = 0;
    for (std::size_t v = 0; v < volumes.size(); ++v) {
      SCOPED_TRACE(v);
      EXPECT_EQ(volumes[v].file,
                dir.File(c.pages.size() == 1
                             ? std::string("job.pdf")
                             : "job-00" + std::to_string(v + 1) + ".pdf"));
      EXPECT_EQ(volumes[v].pages.size(), c.pages[v]);
      EXPECT_EQ(written[v].firstPage, page);
      page += c.pages[v];
      EXPECT_EQ(written[v].lastPage, page - 1);
      EXPECT_EQ(written[v].number, v + 1);
      EXPECT_EQ(written[v].volumes, volumes.size());
      // The range said is the first and last label the file paints.
      const std::vector<std::string>& held = volumes[v].labels;
      ASSERT_FALSE(held.empty());
      EXPECT_EQ(written[v].firstLine, held.front());
      EXPECT_EQ(written[v].lastLine, held.back());
      // A later volume's pages are numbered as the job's.
      const std::string bytes = vantrel::test::ReadFile(volumes[v].file);
      const auto numbered = bytes.find("/PageLabels");
      if (written[v].firstPage == 0) {
        EXPECT_EQ(numbered, std::string::npos);
      } else {
        EXPECT_NE(
            bytes.find("/PageLabels << /Nums [0 << /S /D /St " +
                       std::to_string(written[v].firstPage + 1) + " >>] >>"),
            std::string::npos);
      }
      labels.insert(labels.end(), held.begin(), held.end());
    }
    // Together the volumes paint what one file of the whole job paints.
    const vantrel::test::TempDir whole;
    std::vector<vantrel::PdfVolume> one;
    const auto single = WriteVolumes(c.settings, 0, c.last, 0, whole, &one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(labels, single[0].labels);
    EXPECT_EQ(dir.Entries().size(), volumes.size());  // nothing else left
  }
}

TEST(PdfVolumes, RangeTextAndAnAbortLeavesTheSavedOnes) {
  vantrel::PdfVolume volume;
  volume.firstPage = 500'000;
  volume.lastPage = 999'999;
  volume.firstLine = "00000005000005";
  volume.lastLine = "00000009999998";
  EXPECT_EQ(vantrel::VolumeRangeText(volume),
            "páginas 500001 a 1000000, de 00000005000005 a 00000009999998");

  const vantrel::test::TempDir dir;
  {
    const auto settings =
        GoodSettings(LabelStyle(), vantrel::RollPage(100, 50)).ForLines(5);
    vantrel::PdfVolumeWriter pdf(dir.File("r.pdf"), settings, 2);
    for (std::int32_t v = 0; v < 3; ++v) {
      pdf.Add(vantrel::SequenceLine(v));
    }
    pdf.Abort();
    ASSERT_EQ(pdf.Written().size(), 1u);
  }
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"r-001.pdf"});
}

}  // namespace
