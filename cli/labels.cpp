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
#include "cli/exit_status.h"
#include "cli/list_file.h"
#include "cli/standard_output.h"
#include "core/labels/label_symbol.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_volumes.h"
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
template <typename Writer, typename LineOf>
void AddPageByPage(Writer& pdf, const LabelPlacement& placement,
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

namespace {

// Every label of a job of that many lines, to a PdfLabelWriter or a
// PdfVolumeWriter: line by line, or sheet by sheet for cut and stack.
template <typename Writer, typename LineOf>
void AddJob(Writer& pdf, const LabelPlacement& placement, std::uint64_t lines,
            LineOf&& lineOf) {
  if (placement.PageByPage()) {
    AddPageByPage(pdf, placement, lineOf);
    return;
  }
  for (std::uint64_t line = 0; line < lines; ++line) {
    pdf.Add(lineOf(line));
  }
}

}  // namespace

int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err, LabelsWritten* written) {
  const LabelSettings& settings = options.settings.value();
  std::vector<std::string> warnings = StyleWarnings(settings.Style());
  if (std::string slug = SlugWarning(settings.Layout(), settings.Marks());
      !slug.empty()) {
    warnings.push_back(std::move(slug));
  }
  for (const std::string& warning : warnings) {
    Printf(err, "vantrel-seq: aviso: %s\n", warning.c_str());
  }
  // The job's lines: a range's are computed, a list's valid lines are held
  // as their values, so that the job's pages (and its files) are known
  // before the first is written.
  std::uint64_t lines = 0;
  std::vector<std::uint64_t> held;
  std::string firstLine;
  if (options.from.empty()) {
    lines = static_cast<std::uint64_t>(std::int64_t{last} - first + 1);
    firstLine = SequenceLine(first);
  } else {
    bool invalid = false;
    const int error = ReadListLines(
        options.from, [&](std::uint64_t line, const LineCheck& check,
                          std::string_view digits) {
          ++lines;
          if (!check.Valid()) {
            invalid = true;
            Printf(err, "%s:%llu: %s\n", options.from.c_str(),
                   static_cast<unsigned long long>(line),
                   LineProblemText(check).c_str());
          } else if (!invalid && !options.svg) {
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
      return kExitRefused;
    }
    if (invalid) {
      return kExitNotClean;
    }
    if (lines == 0) {
      Printf(err, "vantrel-seq: %s: a lista não tem linhas\n",
             options.from.c_str());
      return kExitNotClean;
    }
    if (options.svg && lines != 1) {
      Printf(err,
             "vantrel-seq: um arquivo SVG tem uma só etiqueta, e %s "
             "tem %llu linhas: escreva um PDF\n",
             options.from.c_str(), static_cast<unsigned long long>(lines));
      return kExitRefused;
    }
  }

  if (options.svg) {
    std::optional<SafeFileWriter> file;
    std::unique_ptr<OutputSink> out;
    if (options.output == "-") {
      out = std::make_unique<StandardOutputSink>();
    } else {
      file.emplace(options.output);
      out = std::make_unique<SafeFileSink>(*file);
    }
    WriteLabelsSvg(*out, settings, std::vector<std::string_view>{firstLine});
    if (file) {
      file->Commit();
    }
    return 0;
  }

  const LabelSettings job =
      settings.ForLines(options.from.empty() ? lines : held.size());
  const auto lineOf = [&](std::uint64_t line) {
    if (options.from.empty()) {
      return SequenceLine(
          static_cast<std::int32_t>(first + static_cast<std::int64_t>(line)));
    }
    return ValueLine(held[line]);
  };
  const std::uint64_t count = options.from.empty() ? lines : held.size();
  const std::uint64_t volumePages = VolumePages(job, options.volumePages);
  const std::uint64_t volumes =
      VolumeCount(job.Placement().JobPages().value_or(0), volumePages);
  if (const std::string problem = VolumesProblem(volumes); !problem.empty()) {
    Printf(err, "vantrel-seq: %s\n", problem.c_str());
    return kExitRefused;
  }
  // A choice of pages (the print path's) is written as one file of those
  // pages; standard output takes one file too, so the job must fit in one.
  const bool allPages = options.pages == PageSelection();
  if (options.output == "-" || !allPages) {
    if (options.output == "-" && volumes > 1) {
      Printf(err,
             "vantrel-seq: as etiquetas pedem %llu arquivos, e a saída "
             "padrão leva um só: escreva num arquivo\n",
             static_cast<unsigned long long>(volumes));
      return kExitRefused;
    }
    std::optional<SafeFileWriter> file;
    std::unique_ptr<OutputSink> out;
    if (options.output == "-") {
      out = std::make_unique<StandardOutputSink>();
    } else {
      file.emplace(options.output);
      out = std::make_unique<SafeFileSink>(*file);
    }
    PdfLabelWriter pdf(*out, job, PdfStructure(), options.pages);
    AddJob(pdf, job.Placement(), count, lineOf);
    if (written != nullptr) {
      // Before Finish, which makes an empty file's page.
      written->pages = pdf.Pages();
      written->files = {options.output};
    }
    pdf.Finish();
    if (file) {
      file->Commit();
    }
    return 0;
  }
  PdfVolumeWriter pdf(
      options.output, job, volumePages, [err](const PdfVolume& volume) {
        if (volume.volumes > 1) {
          Printf(err, "vantrel-seq: %s: %s\n", volume.file.c_str(),
                 VolumeRangeText(volume).c_str());
        }
      });
  AddJob(pdf, job.Placement(), count, lineOf);
  pdf.Finish();
  if (written != nullptr) {
    written->pages = job.Placement().JobPages().value_or(0);
    for (const PdfVolume& volume : pdf.Written()) {
      written->files.push_back(volume.file);
    }
  }
  return 0;
}

}  // namespace vantrel::cli
