// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/labels.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/check.h"
#include "cli/console_text.h"
#include "cli/list_file.h"
#include "cli/standard_output.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/output/svg_writer.h"
#include "core/platform/safe_file_writer.h"
#include "core/sequence/sequence.h"

namespace vantrel::cli {

namespace {

bool EndsWithSvg(const std::string& name) {
  if (name.size() < 4) {
    return false;
  }
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return tail == ".svg";
}

}  // namespace

std::string CheckLabelOptions(LabelOptions& options) {
  std::string problem;
  options.settings = LabelSettings::Make(options.style, options.paper,
                                         options.placement, problem);
  options.svg = EndsWithSvg(options.output);
  return problem;
}

int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err) {
  const LabelSettings& settings = options.settings.value();
  for (const std::string& warning : StyleWarnings(settings.Style())) {
    Printf(err, "vantrel-seq: aviso: %s\n", warning.c_str());
  }
  // "-" is standard output, which the PDF writer streams to as to a file.
  std::optional<SafeFileWriter> file;
  std::unique_ptr<OutputSink> out;
  if (options.output == "-") {
    out = std::make_unique<StandardOutputSink>();
  } else {
    file.emplace(options.output);
    out = std::make_unique<SafeFileSink>(*file);
  }
  OutputSink& sink = *out;
  const auto commit = [&] {
    if (file) {
      file->Commit();
    }
  };
  if (options.svg && options.from.empty()) {
    WriteLabelsSvg(sink, settings,
                   std::vector<std::string_view>{SequenceLine(first)});
    commit();
    return 0;
  }

  std::optional<PdfLabelWriter> pdf;
  if (!options.svg) {
    pdf.emplace(sink, settings);
  }
  if (options.from.empty()) {
    for (std::int64_t value = first; value <= last; ++value) {
      pdf->Add(SequenceLine(static_cast<std::int32_t>(value)));
    }
  } else {
    bool invalid = false;
    std::uint64_t lines = 0;
    std::string firstLine;
    const int error = ReadListLines(
        options.from, [&](std::uint64_t line, const LineCheck& check,
                          std::string_view digits) {
          ++lines;
          if (!check.Valid()) {
            invalid = true;
            Printf(err, "%s:%llu: %s\n", options.from.c_str(),
                   static_cast<unsigned long long>(line),
                   LineProblemText(check).c_str());
          } else if (!invalid && pdf) {
            pdf->Add(digits);
          } else if (lines == 1) {
            firstLine = digits;
          }
          return true;
        });
    if (error != 0) {
      Printf(err, "vantrel-seq: %s: %s\n", options.from.c_str(),
             std::strerror(error));
      return 2;
    }
    if (invalid) {
      return 1;
    }
    if (lines == 0) {
      Printf(err, "vantrel-seq: %s: a lista não tem linhas\n",
             options.from.c_str());
      return 1;
    }
    if (options.svg) {
      if (lines != 1) {
        Printf(err,
               "vantrel-seq: um arquivo SVG tem uma só etiqueta, e %s "
               "tem %llu linhas: escreva um PDF\n",
               options.from.c_str(), static_cast<unsigned long long>(lines));
        return 2;
      }
      WriteLabelsSvg(sink, settings, std::vector<std::string_view>{firstLine});
      commit();
      return 0;
    }
  }
  pdf->Finish();
  commit();
  return 0;
}

}  // namespace vantrel::cli
