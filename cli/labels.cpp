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
#include "core/labels/label_symbol.h"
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

// The file's name without its folders and extension: what a slug calls
// the job when it is not a series'.
std::string JobName(const std::string& file) {
  if (file == "-") {
    return {};
  }
  const std::size_t slash = file.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  return name;
}

// Cut and stack, sheet by sheet: each place's label from the placement,
// its line from lineOf (the job's line number, from 0).
template <typename LineOf>
void AddPageByPage(PdfLabelWriter& pdf, const LabelPlacement& placement,
                   LineOf&& lineOf) {
  const std::uint64_t pages = placement.JobPages().value_or(0);
  const auto copies = static_cast<std::uint64_t>(placement.Options().copies);
  for (std::uint64_t page = 0; page < pages; ++page) {
    for (int index = 0; index < placement.PlacesPerPage(); ++index) {
      if (const std::optional<std::uint64_t> label =
              placement.LabelAt({page, index})) {
        pdf.AddAt(*label, lineOf(*label / copies));
      }
    }
  }
}

// A valid list line kept as its 14 digits' value, and back.
std::uint64_t LineValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::string ValueLine(std::uint64_t value) {
  std::string line(SymbolLayout::kLabelDigits, '0');
  for (auto c = line.rbegin(); c != line.rend() && value != 0; ++c) {
    *c = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return line;
}

}  // namespace

std::string CheckLabelOptions(LabelOptions& options,
                              const std::string& series) {
  std::string problem;
  SheetMarks marks = options.marks;
  marks.slug = options.placement.order == FillOrder::kStack && !options.noSlug;
  marks.name = series.empty() ? JobName(options.output) : series;
  options.settings = LabelSettings::Make(options.style, options.paper,
                                         options.placement, marks, problem);
  options.svg = EndsWithSvg(options.output);
  return problem;
}

int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err) {
  const LabelSettings& settings = options.settings.value();
  std::vector<std::string> warnings = StyleWarnings(settings.Style());
  if (std::string slug = SlugWarning(settings.Layout(), settings.Marks());
      !slug.empty()) {
    warnings.push_back(std::move(slug));
  }
  for (const std::string& warning : warnings) {
    Printf(err, "vantrel-seq: aviso: %s\n", warning.c_str());
  }
  const bool byPage = settings.Placement().PageByPage();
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
  if (options.from.empty()) {
    const auto lines =
        static_cast<std::uint64_t>(std::int64_t{last} - first + 1);
    const LabelSettings job = settings.ForLines(lines);
    pdf.emplace(sink, job);
    if (byPage) {
      AddPageByPage(*pdf, job.Placement(), [first](std::uint64_t line) {
        return SequenceLine(
            static_cast<std::int32_t>(first + static_cast<std::int64_t>(line)));
      });
    } else {
      for (std::int64_t value = first; value <= last; ++value) {
        pdf->Add(SequenceLine(static_cast<std::int32_t>(value)));
      }
    }
  } else {
    // In rows or columns the labels are written as the list is read; cut
    // and stack needs every line before its first sheet.
    if (!options.svg && !byPage) {
      pdf.emplace(sink, settings);
    }
    std::vector<std::uint64_t> held;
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
          } else if (!invalid && byPage && !options.svg) {
            held.push_back(LineValue(digits));
          }
          if (lines == 1) {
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
    if (byPage) {
      const LabelSettings job = settings.ForLines(held.size());
      pdf.emplace(sink, job);
      AddPageByPage(*pdf, job.Placement(), [&held](std::uint64_t line) {
        return ValueLine(held[line]);
      });
    }
  }
  pdf->Finish();
  commit();
  return 0;
}

}  // namespace vantrel::cli
