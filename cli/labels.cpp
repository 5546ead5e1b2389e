// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/labels.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "cli/check.h"
#include "cli/list_file.h"
#include "core/labels/label_symbol.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/output/svg_writer.h"
#include "core/platform/safe_file_writer.h"
#include "core/sequence/sequence.h"

namespace vantrel::cli {

namespace {

// A plain decimal: digits with at most one '.' or ',' (the decimal mark
// either way), no sign, no exponent.
std::optional<double> ParseDecimal(std::string_view text) {
  std::string plain(text);
  bool mark = false;
  bool digit = false;
  for (char& c : plain) {
    if (c == ',' || c == '.') {
      if (mark) {
        return std::nullopt;
      }
      mark = true;
      c = '.';
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] =
      std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseCount(std::string_view text) {
  int value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value < 0) {
    return std::nullopt;
  }
  return value;
}

// "AxB" into its two parts.
bool SplitAtX(std::string_view text, std::string_view& a, std::string_view& b) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) {
    return false;
  }
  a = text.substr(0, x);
  b = text.substr(x + 1);
  return true;
}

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

OptionRead ReadLabelOption(const std::vector<std::string>& args, std::size_t& i,
                           LabelOptions& options, std::string& name,
                           std::string& problem) {
  const std::string& arg = args[i];
  name = arg;
  const auto value = [&]() -> const std::string* {
    if (i + 1 == args.size()) {
      problem = "option '" + arg + "' needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  const auto mm = [&](double& into) {
    const std::string* text = value();
    if (text == nullptr) {
      return OptionRead::kBad;
    }
    const std::optional<double> parsed = ParseDecimal(*text);
    if (!parsed) {
      problem = "'" + arg + "' needs a number, not '" + *text + "'";
      return OptionRead::kBad;
    }
    into = *parsed;
    return OptionRead::kTaken;
  };

  if (arg == "--module") {
    return mm(options.style.moduleMm);
  }
  if (arg == "--ratio") {
    return mm(options.style.wideRatio);
  }
  if (arg == "--height") {
    return mm(options.style.barHeightMm);
  }
  if (arg == "--quiet-zone") {
    return mm(options.style.quietZoneModules);
  }
  if (arg == "--bearer-width") {
    return mm(options.style.bearerMm);
  }
  if (arg == "--reduction") {
    return mm(options.style.barReductionMm);
  }
  if (arg == "--no-digits") {
    options.style.digits = false;
    return OptionRead::kTaken;
  }
  if (arg == "--itf14") {
    options.style = Itf14LogisticsStyle();
    return OptionRead::kTaken;
  }
  if (arg == "--bearer") {
    const std::string* text = value();
    if (text == nullptr) {
      return OptionRead::kBad;
    }
    if (*text == "none") {
      options.style.bearer = Bearer::kNone;
    } else if (*text == "bars") {
      options.style.bearer = Bearer::kTopBottom;
    } else if (*text == "box") {
      options.style.bearer = Bearer::kBox;
    } else {
      problem = "'--bearer' takes none, bars or box, not '" + *text + "'";
      return OptionRead::kBad;
    }
    return OptionRead::kTaken;
  }
  if (arg == "--sheet") {
    const std::string* text = value();
    if (text == nullptr) {
      return OptionRead::kBad;
    }
    std::string_view columns;
    std::string_view rows;
    const std::string_view sheet(*text);
    std::optional<int> c;
    std::optional<int> r;
    if ((sheet.starts_with("a4:") || sheet.starts_with("A4:")) &&
        SplitAtX(sheet.substr(3), columns, rows)) {
      c = ParseCount(columns);
      r = ParseCount(rows);
    }
    if (!c || !r) {
      problem =
          "'--sheet' takes a4:COLSxROWS, e.g. a4:3x10, not '" + *text + "'";
      return OptionRead::kBad;
    }
    if (options.paper == LabelOptions::Paper::kPage) {
      problem = "'--sheet' and '--page' do not go together";
      return OptionRead::kBad;
    }
    options.paper = LabelOptions::Paper::kSheet;
    options.columns = *c;
    options.rows = *r;
    return OptionRead::kTaken;
  }
  if (arg == "--page") {
    const std::string* text = value();
    if (text == nullptr) {
      return OptionRead::kBad;
    }
    std::string_view width;
    std::string_view height;
    std::optional<double> w;
    std::optional<double> h;
    if (SplitAtX(*text, width, height)) {
      w = ParseDecimal(width);
      h = ParseDecimal(height);
    }
    if (!w || !h) {
      problem =
          "'--page' takes WIDTHxHEIGHT in mm, e.g. 100x50, not '" + *text + "'";
      return OptionRead::kBad;
    }
    if (options.paper == LabelOptions::Paper::kSheet) {
      problem = "'--sheet' and '--page' do not go together";
      return OptionRead::kBad;
    }
    options.paper = LabelOptions::Paper::kPage;
    options.pageWidthMm = *w;
    options.pageHeightMm = *h;
    return OptionRead::kTaken;
  }
  if (arg == "--from") {
    const std::string* text = value();
    if (text == nullptr) {
      return OptionRead::kBad;
    }
    if (text->empty()) {
      problem = "the file name after '--from' is empty";
      return OptionRead::kBad;
    }
    options.from = *text;
    return OptionRead::kTaken;
  }
  return OptionRead::kNotMine;
}

std::string CheckLabelOptions(LabelOptions& options) {
  if (std::string problem = StyleProblem(options.style); !problem.empty()) {
    return problem;
  }
  const SymbolLayout symbol(options.style);
  switch (options.paper) {
    case LabelOptions::Paper::kSymbol:
      options.layout = SymbolPageLayout(symbol);
      break;
    case LabelOptions::Paper::kSheet:
      options.layout = A4Sheet(options.columns, options.rows);
      break;
    case LabelOptions::Paper::kPage:
      options.layout = RollLayout(options.pageWidthMm, options.pageHeightMm);
      break;
  }
  options.svg = EndsWithSvg(options.output);
  return FitProblem(options.layout, symbol);
}

int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err) {
  for (const std::string& warning : StyleWarnings(options.style)) {
    std::fprintf(err, "vantrel-seq: aviso: %s\n", warning.c_str());
  }
  SafeFileWriter file(options.output);
  SafeFileSink sink(file);
  if (options.svg && options.from.empty()) {
    WriteLabelsSvg(sink, options.style, options.layout,
                   std::vector<std::string_view>{SequenceLine(first)});
    file.Commit();
    return 0;
  }

  std::optional<PdfLabelWriter> pdf;
  if (!options.svg) {
    pdf.emplace(sink, options.style, options.layout);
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
            std::fprintf(err, "%s:%llu: %s\n", options.from.c_str(),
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
      std::fprintf(err, "vantrel-seq: %s: %s\n", options.from.c_str(),
                   std::strerror(error));
      return 2;
    }
    if (invalid) {
      return 1;
    }
    if (lines == 0) {
      std::fprintf(err, "vantrel-seq: %s: the list has no lines\n",
                   options.from.c_str());
      return 1;
    }
    if (options.svg) {
      if (lines != 1) {
        std::fprintf(err,
                     "vantrel-seq: an SVG file holds one label, and %s has "
                     "%llu lines: write a PDF instead\n",
                     options.from.c_str(),
                     static_cast<unsigned long long>(lines));
        return 2;
      }
      WriteLabelsSvg(sink, options.style, options.layout,
                     std::vector<std::string_view>{firstLine});
      file.Commit();
      return 0;
    }
  }
  pdf->Finish();
  file.Commit();
  return 0;
}

}  // namespace vantrel::cli
