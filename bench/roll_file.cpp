// SPDX-License-Identifier: GPL-3.0-or-later
// A roll of N labels (one 100 x 50 mm label a page, X 0.33 mm) written as
// ONE file whatever its size, past the bound vantrel-seq keeps a file to:
// what bench/pdf_readers.py gives the readers to find where they give up.
//
// Usage: roll_file N FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/labels/label_settings.h"
#include "core/labels/paper_choice.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/platform/safe_file_writer.h"
#include "core/sequence/sequence.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: roll_file N FILE\n");
    return 2;
  }
  const auto labels = std::strtoull(argv[1], nullptr, 10);
  try {
    vantrel::LabelStyle style;
    style.moduleMm = 0.33;
    std::string problem;
    const auto settings =
        vantrel::LabelSettings::Make(style, vantrel::RollPage(100, 50),
                                     vantrel::PlacementOptions(), problem);
    if (!settings) {
      std::fprintf(stderr, "roll_file: %s\n", problem.c_str());
      return 2;
    }
    vantrel::SafeFileWriter file(argv[2]);
    vantrel::SafeFileSink sink(file);
    vantrel::PdfLabelWriter pdf(sink, settings->ForLines(labels));
    for (unsigned long long n = 0; n < labels; ++n) {
      pdf.Add(vantrel::SequenceLine(static_cast<std::int32_t>(n)));
    }
    pdf.Finish();
    file.Commit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "roll_file: %s\n", e.what());
    return 1;
  }
  return 0;
}
