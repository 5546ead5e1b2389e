// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output/pdf_writer.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "core/labels/digit_outlines.h"
#include "core/labels/number_text.h"

namespace vantrel {

namespace {

// Hand the sink blocks of about this size: large enough that the system
// calls vanish, small enough to stay in cache.
constexpr std::size_t kFlushBytes = std::size_t{1} << 16;

// Millimetres to a thousandth: far below any printer's dot, and bars stay
// exact to 0.01 mm whatever the rounding of their edges.
constexpr int kMmDecimals = 3;

// The objects before the pages: the catalogue (1) and the page tree (2) come
// at the end, the ten digit forms (3-12) and the shared resources (13)
// first; then each page is its content stream and its page object.
constexpr std::uint32_t kFirstDigitForm = 3;
constexpr std::uint32_t kResources = 13;

void AppendInt(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendMm(std::string& out, double mm) {
  AppendDecimal(out, mm, kMmDecimals);
}

// x y w h re, with y upwards from the symbol's top edge.
void AppendRect(std::string& out, const MmRect& rect) {
  AppendMm(out, rect.x);
  out.push_back(' ');
  AppendMm(out, -(rect.y + rect.height));
  out.push_back(' ');
  AppendMm(out, rect.width);
  out.push_back(' ');
  AppendMm(out, rect.height);
  out.append(" re\n");
}

std::string DigitFormContent(const DigitOutline& outline) {
  std::string path = "0 g\n";
  std::size_t point = 0;
  const auto put = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const OutlinePoint& p = outline.points[point++];
      AppendDecimal(path, p.x, 0);
      path.push_back(' ');
      AppendDecimal(path, p.y, 0);
      path.push_back(' ');
    }
  };
  for (const char verb : outline.verbs) {
    switch (verb) {
      case 'M':
        put(1);
        path.append("m\n");
        break;
      case 'L':
        put(1);
        path.append("l\n");
        break;
      case 'C':
        put(3);
        path.append("c\n");
        break;
      default:
        path.append("h\n");
        break;
    }
  }
  path.append("f\n");
  return path;
}

std::string PageStart() {
  std::string start = "q ";
  AppendDecimal(start, PdfLabelWriter::kPointsPerMm, 9);
  start.append(" 0 0 ");
  AppendDecimal(start, PdfLabelWriter::kPointsPerMm, 9);
  start.append(" 0 0 cm 0 g\n");
  return start;
}

}  // namespace

PdfLabelWriter::PdfLabelWriter(OutputSink& sink, const LabelStyle& style,
                               const LabelLayout& layout)
    : sink_(sink), layout_(layout), symbol_(style) {
  CheckStyle(style);
  if (std::string problem = FitProblem(layout, symbol_); !problem.empty()) {
    throw LabelSettingsError(problem);
  }
  buffer_.reserve(2 * kFlushBytes);
  // A binary comment, so that no transfer takes the file for text.
  buffer_.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  for (const DigitOutline& outline : kDigitOutlines) {
    BeginObject();
    const std::string content = DigitFormContent(outline);
    buffer_.append("<< /Type /XObject /Subtype /Form /BBox [0 ");
    AppendDecimal(buffer_, kDigitBottom, 0);
    buffer_.push_back(' ');
    AppendInt(buffer_, kDigitAdvance);
    buffer_.push_back(' ');
    AppendInt(buffer_, kDigitTop);
    buffer_.append("] /Length ");
    AppendInt(buffer_, content.size());
    buffer_.append(" >>\nstream\n");
    buffer_.append(content);
    buffer_.append("endstream\nendobj\n");
  }
  BeginObject();
  buffer_.append("<< /XObject <<");
  for (std::uint32_t d = 0; d < 10; ++d) {
    buffer_.append(" /D");
    AppendInt(buffer_, d);
    buffer_.push_back(' ');
    AppendInt(buffer_, kFirstDigitForm + d);
    buffer_.append(" 0 R");
  }
  buffer_.append(" >> >>\nendobj\n");

  pageDict_ = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  AppendDecimal(pageDict_, layout_.pageWidthMm * kPointsPerMm, 4);
  pageDict_.push_back(' ');
  AppendDecimal(pageDict_, layout_.pageHeightMm * kPointsPerMm, 4);
  pageDict_.append("] /Resources ");
  AppendInt(pageDict_, kResources);
  pageDict_.append(" 0 R /Contents ");
  page_ = PageStart();
}

void PdfLabelWriter::BeginObject() {
  const std::uint64_t offset = flushed_ + buffer_.size();
  std::uint64_t delta = offset - lastOffset_;
  lastOffset_ = offset;
  while (delta >= 0x80) {
    offsets_.push_back(static_cast<std::uint8_t>(delta | 0x80));
    delta >>= 7;
  }
  offsets_.push_back(static_cast<std::uint8_t>(delta));
  ++objects_;
  AppendInt(buffer_, objects_);
  buffer_.append(" 0 obj\n");
}

void PdfLabelWriter::Add(std::string_view line) {
  if (finished_) {
    throw std::logic_error("PdfLabelWriter::Add after Finish");
  }
  symbol_.Bars(line, bars_);  // throws before anything changes
  const MmRect place =
      layout_.SymbolIn(onPage_, symbol_.Width(), symbol_.Height());
  // The symbol's top left corner becomes the origin, y still upwards.
  page_.append("q 1 0 0 1 ");
  AppendMm(page_, place.x);
  page_.push_back(' ');
  AppendMm(page_, layout_.pageHeightMm - place.y);
  page_.append(" cm\n");
  for (const MmRect& bearer : symbol_.Bearers()) {
    AppendRect(page_, bearer);
  }
  for (const MmRect& bar : bars_) {
    AppendRect(page_, bar);
  }
  page_.append("f\n");
  if (symbol_.HasDigits()) {
    // One scale and origin, then each digit one advance further on.
    page_.append("q ");
    AppendDecimal(page_, symbol_.DigitScale(), 9);
    page_.append(" 0 0 ");
    AppendDecimal(page_, symbol_.DigitScale(), 9);
    page_.push_back(' ');
    AppendMm(page_, symbol_.DigitX(0));
    page_.push_back(' ');
    AppendMm(page_, -symbol_.DigitBaseline());
    page_.append(" cm");
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) {
        page_.append(" 1 0 0 1 ");
        AppendInt(page_, kDigitAdvance);
        page_.append(" 0 cm");
      }
      page_.append(" /D");
      page_.push_back(line[i]);
      page_.append(" Do");
    }
    page_.append(" Q\n");
  }
  page_.append("Q\n");
  ++labels_;
  if (++onPage_ == layout_.LabelsPerPage()) {
    EndPage();
  }
}

void PdfLabelWriter::EndPage() {
  page_.append("Q\n");
  const std::uint32_t content = objects_ + 1;
  BeginObject();
  buffer_.append("<< /Length ");
  AppendInt(buffer_, page_.size());
  buffer_.append(" >>\nstream\n");
  buffer_.append(page_);
  buffer_.append("endstream\nendobj\n");
  BeginObject();
  buffer_.append(pageDict_);
  AppendInt(buffer_, content);
  buffer_.append(" 0 R >>\nendobj\n");
  ++pages_;
  onPage_ = 0;
  page_ = PageStart();
  if (buffer_.size() >= kFlushBytes) {
    Flush();
  }
}

void PdfLabelWriter::Flush() {
  if (!buffer_.empty()) {
    sink_.Write(buffer_);
    flushed_ += buffer_.size();
    buffer_.clear();
  }
}

void PdfLabelWriter::Finish() {
  if (finished_) {
    return;
  }
  if (onPage_ > 0 || pages_ == 0) {
    EndPage();
  }
  finished_ = true;
  const std::uint64_t catalogue = flushed_ + buffer_.size();
  buffer_.append("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  const std::uint64_t tree = flushed_ + buffer_.size();
  buffer_.append("2 0 obj\n<< /Type /Pages /Count ");
  AppendInt(buffer_, pages_);
  buffer_.append(" /Kids [");
  for (std::uint64_t page = 0; page < pages_; ++page) {
    AppendInt(buffer_, kResources + 2 * page + 2);
    buffer_.append(" 0 R ");
    if (buffer_.size() >= kFlushBytes) {
      Flush();
    }
  }
  buffer_.append("] >>\nendobj\n");

  const std::uint64_t xref = flushed_ + buffer_.size();
  buffer_.append("xref\n0 ");
  AppendInt(buffer_, objects_ + 1);
  buffer_.append("\n0000000000 65535 f \n");
  char entry[32];
  const auto put = [&](std::uint64_t offset) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offset));
    buffer_.append(entry, 20);
    if (buffer_.size() >= kFlushBytes) {
      Flush();
    }
  };
  put(catalogue);
  put(tree);
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < offsets_.size();) {
    std::uint64_t delta = 0;
    int shift = 0;
    std::uint8_t byte = 0;
    do {
      byte = offsets_[i++];
      delta |= std::uint64_t{byte & 0x7Fu} << shift;
      shift += 7;
    } while ((byte & 0x80) != 0);
    offset += delta;
    put(offset);
  }
  buffer_.append("trailer\n<< /Size ");
  AppendInt(buffer_, objects_ + 1);
  buffer_.append(" /Root 1 0 R >>\nstartxref\n");
  AppendInt(buffer_, xref);
  buffer_.append("\n%%EOF\n");
  Flush();
}

}  // namespace vantrel
