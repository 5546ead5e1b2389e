// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "core/labels/digit_outlines.h"
#include "core/labels/number_text.h"
#include "core/output/mm_numbers.h"

namespace vantrel {

namespace {

// Hand the sink blocks of about this size: large enough that the system
// calls vanish, small enough to stay in cache.
constexpr std::size_t kFlushBytes = std::size_t{1} << 16;

// Below this a stream is left as it is: zlib's header and checksum and the
// /Filter entry would eat most of what it saves (a label on a roll, a
// pair's form), and starting a zlib stream costs more than the bytes.
constexpr std::size_t kMinDeflate = 512;
constexpr std::size_t kFilterEntry = sizeof(" /Filter /FlateDecode") - 1;

void AppendInt(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// x y w h re, with y upwards from the symbol's top edge.
void AppendRect(std::string& out, const MmRect& rect,
                int decimals = kMmDecimals) {
  AppendMm(out, rect.x, decimals);
  out.push_back(' ');
  AppendMm(out, -(rect.y + rect.height));
  out.push_back(' ');
  AppendMm(out, rect.width, decimals);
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

bool IsLine(std::string_view line, std::size_t digits) {
  return line.size() == digits &&
         std::all_of(line.begin(), line.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// text (UTF-8) as a PDF string in the standard fonts' WinAnsiEncoding,
// which agrees with Latin-1 outside 0x80-0x9F: Portuguese names come
// through whole, anything beyond is a '?'.
std::string PdfString(std::string_view text) {
  std::string out = "(";
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::uint32_t code = byte;
    std::size_t length = 1;
    if (byte >= 0xC0 && byte < 0xE0) {
      length = 2;
      code = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte < 0xF0) {
      length = 3;
      code = byte & 0x0Fu;
    } else if (byte >= 0xF0) {
      length = 4;
      code = byte & 0x07u;
    } else if (byte >= 0x80) {
      code = '?';  // a stray continuation byte
    }
    if (i + length > text.size()) {
      code = '?';
      length = text.size() - i;
    } else {
      for (std::size_t c = 1; c < length; ++c) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + c]) & 0x3Fu);
      }
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) {
      code = '?';
    }
    if (code == '(' || code == ')' || code == '\\') {
      out.push_back('\\');
    }
    out.push_back(static_cast<char>(code));
    i += length;
  }
  out.push_back(')');
  return out;
}

// What a file may hold for every reader to open it in seconds, measured in
// docs/pdf-volumes.md: Ghostscript 10.0 renders nothing past about 3.36
// million objects, mupdf refuses object numbers past 8,388,607, past 4 GiB
// only poppler reads on, and poppler and `qpdf --check` take time in
// proportion to the pages. A page of one label costs one object (its
// dictionary), any other page two (its own content too), so the others
// are held to half the pages; the bytes are bounded by what a page's
// content can take before compression.
constexpr std::uint64_t kMostPages = PdfLabelWriter::kMostPagesPerFile / 2;
constexpr std::uint64_t kMostBytes = 2'000'000'000;
constexpr std::uint64_t kMostLabelBytes = 160;
constexpr std::uint64_t kMostMarkBytes = 48;
constexpr std::uint64_t kMostPageBytes = 1024;

// The bytes an offset needs, big-endian, at least one.
int OffsetBytes(std::uint64_t offset) {
  int bytes = 1;
  while (bytes < 8 && (offset >> (8 * bytes)) != 0) {
    ++bytes;
  }
  return bytes;
}

}  // namespace

PdfLabelWriter::PdfLabelWriter(OutputSink& sink, const LabelSettings& settings,
                               const PdfStructure& structure,
                               PageSelection pages)
    : sink_(sink),
      layout_(settings.Layout()),
      symbol_(settings.Symbol()),
      turned_(settings.Turned()),
      placement_(settings.Placement()),
      selection_(std::move(pages)),
      fanOut_(static_cast<std::size_t>(std::max(2, structure.pageTreeFanOut))),
      sectionObjects_(std::max<std::size_t>(1, structure.xrefSectionObjects)),
      packObjects_(static_cast<std::size_t>(
          std::clamp(structure.objectStreamObjects, 1, 255))),
      jobPageNumbers_(structure.jobPageNumbers),
      marks_(settings.Marks()),
      markPlaces_(PlaceSheetMarks(layout_, marks_)),
      jobPages_(placement_.JobPages()) {
  buffer_.reserve(2 * kFlushBytes);
  // A binary comment, so that no transfer takes the file for text.
  buffer_.append("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  catalogue_ = Reserve();
  resources_ = Reserve();

  std::string names;  // the resources' entries of the forms below
  if (symbol_.HasDigits()) {
    for (std::size_t d = 0; d < kDigitOutlines.size(); ++d) {
      BeginObject();
      names.append(" /D");
      AppendInt(names, d);
      names.push_back(' ');
      AppendInt(names, objects_);
      names.append(" 0 R");
      std::string dict = "<< /Type /XObject /Subtype /Form /BBox [0 ";
      AppendDecimal(dict, kDigitBottom, 0);
      dict.push_back(' ');
      AppendInt(dict, kDigitAdvance);
      dict.push_back(' ');
      AppendInt(dict, kDigitTop);
      dict.push_back(']');
      WriteStream(dict, DigitFormContent(kDigitOutlines[d]));
    }
  }

  // Every form of the symbol shares its box, in mm from its top left.
  formDict_ = "<< /Type /XObject /Subtype /Form /BBox [0 ";
  AppendMm(formDict_, -symbol_.Height());
  formDict_.push_back(' ');
  AppendMm(formDict_, symbol_.Width());
  formDict_.append(" 0] /Resources ");
  AppendInt(formDict_, resources_);
  formDict_.append(" 0 R");

  // The frame: bearers, start and stop.
  std::string frame;
  for (const MmRect& bearer : symbol_.Bearers()) {
    AppendRect(frame, bearer);
  }
  symbol_.GuardBars(bars_);
  for (const MmRect& bar : bars_) {
    AppendRect(frame, bar, MmDecimals(symbol_));
  }
  frame.append("f\n");
  BeginObject();
  names.append(" /F ");
  AppendInt(names, objects_);
  names.append(" 0 R");
  frameForm_ = objects_;
  WriteStream(formDict_, frame);
  formNames_ = std::move(names);
  if (markPlaces_.hasSlug) {
    BeginObject();
    fontName_ = " /Font << /S ";
    AppendInt(fontName_, objects_);
    fontName_.append(" 0 R >>");
    buffer_.append(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
        "/WinAnsiEncoding >>\nendobj\n");
  }
  pairForms_.assign(symbol_.DigitCount() / 2 * 100, 0);

  // The page size and the forms are the root's, inherited by every page:
  // a page is its parent and its content, and a reader that walks the
  // pages one by one reads the forms' names once.
  pageDict_ = " /MediaBox [0 0 ";
  AppendDecimal(pageDict_, layout_.pageWidthMm * kPointsPerMm, 4);
  pageDict_.push_back(' ');
  AppendDecimal(pageDict_, layout_.pageHeightMm * kPointsPerMm, 4);
  pageDict_.append("] /Resources ");
  AppendInt(pageDict_, resources_);
  pageDict_.append(" 0 R");
  page_ = PageStart();

  lonePages_ = placement_.PlacesPerPage() == 1 && !markPlaces_.hasSlug;
  if (lonePages_) {
    sharedContent_ = PageStart();
    AppendPlace(sharedContent_, 0);
    sharedContent_.append(" /F Do");
    for (std::size_t p = 0; p < symbol_.DigitCount() / 2; ++p) {
      sharedContent_.append(" /L");
      AppendInt(sharedContent_, p);
      sharedContent_.append(" Do");
    }
    sharedContent_.append(" Q\n");
    AppendMarks(sharedContent_);
    sharedContent_.append("Q\n");
  }
}

// "q a b c d e f cm": the symbol's top left corner at a place becomes the
// origin, y still upwards (the page's y and the symbol's both flipped: b
// and c change sign). Turned, its bars follow one another down the page,
// which is then the way the dot grid matters.
void PdfLabelWriter::AppendPlace(std::string& out, int index) const {
  const SymbolPlace place = layout_.SymbolIn(index, symbol_, turned_);
  const SymbolTransform to = place.Transform();
  out.append("q ");
  for (const int m : {to.a, -to.b, -to.c, to.d}) {
    AppendDecimal(out, m, 0);
    out.push_back(' ');
  }
  AppendMm(out, to.e, place.turned ? kMmDecimals : MmDecimals(symbol_));
  out.push_back(' ');
  AppendMm(out, layout_.pageHeightMm - to.f,
           place.turned ? MmDecimals(symbol_) : kMmDecimals);
  out.append(" cm");
}

void PdfLabelWriter::BeginObject() {
  ++objects_;
  section_.push_back({objects_, flushed_ + buffer_.size(), 0, false});
  AppendInt(buffer_, objects_);
  buffer_.append(" 0 obj\n");
}

void PdfLabelWriter::BeginPacked() {
  ++objects_;
  packedAt_.push_back({objects_, packed_.size()});
}

// The object stream: "number offset" of each object, then the objects.
void PdfLabelWriter::WritePacked() {
  if (packedAt_.empty()) {
    return;
  }
  std::string content;
  for (const auto& [object, at] : packedAt_) {
    AppendInt(content, object);
    content.push_back(' ');
    AppendInt(content, at);
    content.push_back(' ');
  }
  content.back() = '\n';
  std::string dict = "<< /Type /ObjStm /N ";
  AppendInt(dict, packedAt_.size());
  dict.append(" /First ");
  AppendInt(dict, content.size());
  content.append(packed_);
  BeginObject();
  const std::uint32_t stream = objects_;
  WriteStream(dict, content);
  for (std::size_t i = 0; i < packedAt_.size(); ++i) {
    section_.push_back(
        {packedAt_[i].first, stream, static_cast<std::uint32_t>(i), true});
  }
  packedAt_.clear();
  packed_.clear();
}

std::uint32_t PdfLabelWriter::Reserve() { return ++objects_; }

void PdfLabelWriter::BeginReserved(std::uint32_t object) {
  section_.push_back({object, flushed_ + buffer_.size(), 0, false});
  AppendInt(buffer_, object);
  buffer_.append(" 0 obj\n");
}

// dict: the stream's dictionary without /Length and the closing ">>".
void PdfLabelWriter::WriteStream(std::string_view dict,
                                 std::string_view content) {
  std::string_view data = content;
  bool deflated = false;
  if (Deflater::Available() && content.size() >= kMinDeflate) {
    deflater_.Compress(content, compressed_);
    if (compressed_.size() + kFilterEntry < content.size()) {
      data = compressed_;
      deflated = true;
    }
  }
  buffer_.append(dict);
  if (deflated) {
    buffer_.append(" /Filter /FlateDecode");
  }
  buffer_.append(" /Length ");
  AppendInt(buffer_, data.size());
  buffer_.append(" >>\nstream\n");
  buffer_.append(data);
  buffer_.append("\nendstream\nendobj\n");
}

std::uint32_t PdfLabelWriter::PairForm(std::size_t place,
                                       std::string_view pair) {
  std::uint32_t& form =
      pairForms_[place * 100 + static_cast<std::size_t>(pair[0] - '0') * 10 +
                 static_cast<std::size_t>(pair[1] - '0')];
  if (form != 0) {
    return form;
  }
  std::string content;
  symbol_.PairBars(place, pair, bars_);
  for (const MmRect& bar : bars_) {
    AppendRect(content, bar, MmDecimals(symbol_));
  }
  content.append("f\n");
  if (symbol_.HasDigits()) {
    content.append("q ");
    AppendDecimal(content, symbol_.DigitScale(), 9);
    content.append(" 0 0 ");
    AppendDecimal(content, symbol_.DigitScale(), 9);
    content.push_back(' ');
    AppendMm(content, symbol_.DigitX(2 * place));
    content.push_back(' ');
    AppendMm(content, -symbol_.DigitBaseline());
    content.append(" cm /D");
    content.push_back(pair[0]);
    content.append(" Do 1 0 0 1 ");
    AppendInt(content, kDigitAdvance);
    content.append(" 0 cm /D");
    content.push_back(pair[1]);
    content.append(" Do Q\n");
  }
  BeginObject();
  form = objects_;
  WriteStream(formDict_, content);
  formNames_.append(" /P");
  AppendInt(formNames_, place);
  formNames_.append(pair);
  formNames_.push_back(' ');
  AppendInt(formNames_, form);
  formNames_.append(" 0 R");
  return form;
}

void PdfLabelWriter::CheckLine(std::string_view line) const {
  if (finished_) {
    throw std::logic_error("PdfLabelWriter: a label after Finish");
  }
  if (!IsLine(line, symbol_.DigitCount())) {
    std::vector<MmRect> bars;
    symbol_.Bars(line, bars);  // throws with the reason
  }
}

void PdfLabelWriter::PaintLabel(const LabelPlace& at, std::string_view line) {
  if (onPage_ == 0) {
    pageNumber_ = at.page;
    firstOnPage_ = line;
  }
  lastOnPage_ = line;
  if (firstInFile_.empty()) {
    firstInFile_ = line;
  }
  ++onPage_;
  if (lonePages_) {
    pairNames_ = " /F ";
    AppendInt(pairNames_, frameForm_);
    pairNames_.append(" 0 R");
    for (std::size_t p = 0; p < symbol_.DigitCount() / 2; ++p) {
      pairNames_.append(" /L");
      AppendInt(pairNames_, p);
      pairNames_.push_back(' ');
      AppendInt(pairNames_, PairForm(p, line.substr(2 * p, 2)));
      pairNames_.append(" 0 R");
    }
    return;
  }
  AppendPlace(page_, at.index);
  page_.append(" /F Do");
  for (std::size_t p = 0; p < symbol_.DigitCount() / 2; ++p) {
    page_.append(" /P");
    AppendInt(page_, p);
    page_.append(line.substr(2 * p, 2));
    page_.append(" Do");
  }
  page_.append(" Q\n");
}

void PdfLabelWriter::Add(std::string_view line) {
  if (placement_.PageByPage()) {
    throw std::logic_error("PdfLabelWriter::Add in cut-and-stack order");
  }
  CheckLine(line);
  const auto copies = static_cast<std::uint64_t>(placement_.Options().copies);
  if (!selection_.HoldsAnyOf(placement_.Place(labels_).page,
                             placement_.Place(labels_ + copies - 1).page)) {
    labels_ += copies;  // none on a page written
    return;
  }
  for (std::size_t p = 0; p < symbol_.DigitCount() / 2; ++p) {
    PairForm(p, line.substr(2 * p, 2));
  }
  for (std::uint64_t copy = 0; copy < copies; ++copy) {
    const LabelPlace at = placement_.Place(labels_);
    ++labels_;
    if (!selection_.Holds(at.page)) {
      continue;
    }
    PaintLabel(at, line);
    // A page ends as soon as the next label's place is on the next one, so
    // that it goes to the file before the next line is even offered.
    if (placement_.Place(labels_).page != at.page) {
      EndPage();
    }
  }
}

void PdfLabelWriter::AddAt(std::uint64_t label, std::string_view line) {
  CheckLine(line);
  const LabelPlace at = placement_.Place(label);
  ++labels_;
  if (!selection_.Holds(at.page)) {
    return;
  }
  if (onPage_ > 0 && at.page != pageNumber_) {
    EndPage();
  }
  for (std::size_t p = 0; p < symbol_.DigitCount() / 2; ++p) {
    PairForm(p, line.substr(2 * p, 2));
  }
  PaintLabel(at, line);
  if (onPage_ >= placement_.LabelsOn(at.page)) {
    EndPage();
  }
}

std::uint32_t PdfLabelWriter::ParentOf(std::size_t level) {
  if (tree_.size() <= level) {
    tree_.resize(level + 1);
  }
  if (tree_[level].object == 0) {
    tree_[level].object = Reserve();
  }
  return tree_[level].object;
}

// Writes the open node of a level (parent 0 for the root) and opens the
// next; a non-root node becomes a kid of the open node above, whose number
// its own kids already name.
void PdfLabelWriter::WriteNode(std::size_t level, std::uint32_t parent) {
  TreeNode node = std::move(tree_[level]);
  tree_[level] = TreeNode();
  BeginReserved(node.object);
  buffer_.append("<< /Type /Pages");
  if (parent != 0) {
    buffer_.append(" /Parent ");
    AppendInt(buffer_, parent);
    buffer_.append(" 0 R");
  } else {
    buffer_.append(pageDict_);
  }
  buffer_.append(" /Count ");
  AppendInt(buffer_, node.pages);
  buffer_.append(" /Kids [");
  for (const std::uint32_t kid : node.kids) {
    AppendInt(buffer_, kid);
    buffer_.append(" 0 R ");
  }
  buffer_.append("] >>\nendobj\n");
  if (parent != 0) {
    TreeNode& up = tree_[level + 1];
    up.kids.push_back(node.object);
    up.pages += node.pages;
  }
}

// A full node is closed only when one more kid comes, so that a tree of
// exactly fanOut_ pages (or nodes) gets no level of one kid above it.
void PdfLabelWriter::CloseNode(std::size_t level) {
  if (tree_.size() > level + 1 && tree_[level + 1].kids.size() == fanOut_) {
    CloseNode(level + 1);
  }
  WriteNode(level, ParentOf(level + 1));
}

void PdfLabelWriter::AppendMarks(std::string& out) const {
  if (!markPlaces_.marks.empty()) {
    for (const MmRect& mark : markPlaces_.marks) {
      AppendMm(out, mark.x);
      out.push_back(' ');
      AppendMm(out, layout_.pageHeightMm - mark.y - mark.height);
      out.push_back(' ');
      AppendMm(out, mark.width);
      out.push_back(' ');
      AppendMm(out, mark.height);
      out.append(" re\n");
    }
    out.append("f\n");
  }
}

void PdfLabelWriter::PaintMarks() {
  AppendMarks(page_);
  if (markPlaces_.hasSlug && onPage_ > 0) {
    page_.append("BT /S ");
    AppendDecimal(page_, kSlugSizeMm, 4);
    page_.append(" Tf ");
    AppendMm(page_, markPlaces_.slugX);
    page_.push_back(' ');
    AppendMm(page_, layout_.pageHeightMm - markPlaces_.slugBaseline);
    page_.append(" Td ");
    page_.append(PdfString(SlugText(marks_.name, pageNumber_ + 1, jobPages_,
                                    firstOnPage_, lastOnPage_)));
    page_.append(" Tj ET\n");
  }
}

void PdfLabelWriter::EndPage() {
  if (!tree_.empty() && tree_[0].kids.size() == fanOut_) {
    CloseNode(0);
  }
  const std::uint32_t leaf = ParentOf(0);
  const bool shared = lonePages_ && onPage_ == 1;
  std::uint32_t content = sharedObject_;
  if (!shared) {
    PaintMarks();
    page_.append("Q\n");
    BeginObject();
    content = objects_;
    WriteStream("<<", page_);
  } else if (content == 0) {
    BeginObject();
    content = sharedObject_ = objects_;
    WriteStream("<<", sharedContent_);
  }
  BeginPacked();
  packed_.append("<< /Type /Page /Parent ");
  AppendInt(packed_, leaf);
  packed_.append(" 0 R /Contents ");
  AppendInt(packed_, content);
  packed_.append(" 0 R");
  if (shared) {
    packed_.append(" /Resources << /XObject <<");
    packed_.append(pairNames_);
    packed_.append(" >> >>");
  }
  packed_.append(" >>\n");
  tree_[0].kids.push_back(objects_);
  ++tree_[0].pages;
  if (pages_ == 0) {
    firstPage_ = pageNumber_;
  }
  ++pages_;
  onPage_ = 0;
  page_ = PageStart();
  if (packedAt_.size() >= packObjects_) {
    WritePacked();
  }
  if (section_.size() + packedAt_.size() >= sectionObjects_) {
    WriteXref();
  }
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
  // The open nodes, from the leaves up; the topmost is the root.
  for (std::size_t level = 0; level + 1 < tree_.size(); ++level) {
    CloseNode(level);
  }
  const std::uint32_t root = tree_.back().object;
  WriteNode(tree_.size() - 1, 0);
  BeginReserved(resources_);
  buffer_.append("<< /XObject <<");
  buffer_.append(formNames_);
  buffer_.append(" >>");
  buffer_.append(fontName_);
  buffer_.append(" >>\nendobj\n");
  BeginReserved(catalogue_);
  buffer_.append("<< /Type /Catalog /Pages ");
  AppendInt(buffer_, root);
  buffer_.append(" 0 R");
  if (jobPageNumbers_ && firstPage_ > 0) {
    buffer_.append(" /PageLabels << /Nums [0 << /S /D /St ");
    AppendInt(buffer_, firstPage_ + 1);
    buffer_.append(" >>] >>");
  }
  buffer_.append(" >>\nendobj\n");
  WriteXref();
  Flush();
}

// A cross-reference stream for the objects written since the last one:
// one row an object, its type and its offset in as many bytes as the
// largest offset needs, each row as its difference from the row above
// (PNG's Up predictor) so that offsets growing by similar steps compress
// to almost nothing. The sections are chained by /Prev from the last one,
// as in a file updated in place.
void PdfLabelWriter::WriteXref() {
  WritePacked();
  const std::uint64_t xref = flushed_ + buffer_.size();
  BeginObject();  // this stream, its own last row
  std::sort(section_.begin(), section_.end());
  if (previousXref_ == 0) {
    section_.insert(section_.begin(), XrefRow());  // the free head of the list
  }
  // An object stream's number is below any offset in the file, and its
  // index fits a byte; the index column is there only when it is used.
  const int width = OffsetBytes(xref);
  const bool anyPacked =
      std::any_of(section_.begin(), section_.end(),
                  [](const XrefRow& row) { return row.packed; });
  const std::size_t indexBytes = anyPacked ? 1 : 0;
  const bool deflate = Deflater::Available();
  const std::size_t columns = 1 + static_cast<std::size_t>(width) + indexBytes;
  std::string rows;
  std::string data;
  std::string row(columns, '\0');
  std::string previous(columns, '\0');
  std::string index;  // first and count of each run of numbers
  std::size_t runStart = 0;
  if (deflate) {
    deflater_.Begin();
  }
  for (std::size_t i = 0; i < section_.size(); ++i) {
    const XrefRow& entry = section_[i];
    if (i > 0 && entry.object != section_[i - 1].object + 1) {
      AppendInt(index, section_[runStart].object);
      index.push_back(' ');
      AppendInt(index, i - runStart);
      index.push_back(' ');
      runStart = i;
    }
    row[0] = static_cast<char>(entry.object == 0 ? 0 : entry.packed ? 2 : 1);
    for (int b = 0; b < width; ++b) {
      row[static_cast<std::size_t>(width - b)] =
          static_cast<char>((entry.offset >> (8 * b)) & 0xFF);
    }
    if (indexBytes != 0) {
      row[columns - 1] = static_cast<char>(entry.index);
    }
    if (deflate) {
      rows.push_back('\2');  // Up
      for (std::size_t c = 0; c < columns; ++c) {
        rows.push_back(static_cast<char>(row[c] - previous[c]));
      }
      previous = row;
      if (rows.size() >= kFlushBytes) {
        deflater_.Feed(rows, data);
        rows.clear();
      }
    } else {
      rows.append(row);
    }
  }
  AppendInt(index, section_[runStart].object);
  index.push_back(' ');
  AppendInt(index, section_.size() - runStart);
  if (deflate) {
    deflater_.Feed(rows, data);
    deflater_.End(data);
  } else {
    data = std::move(rows);
  }
  buffer_.append("<< /Type /XRef /Size ");
  AppendInt(buffer_, objects_ + 1);
  buffer_.append(" /Index [");
  buffer_.append(index);
  buffer_.append("] /W [1 ");
  AppendInt(buffer_, static_cast<std::uint64_t>(width));
  buffer_.push_back(' ');
  AppendInt(buffer_, indexBytes);
  buffer_.append("] /Root ");
  AppendInt(buffer_, catalogue_);
  buffer_.append(" 0 R");
  if (previousXref_ != 0) {
    buffer_.append(" /Prev ");
    AppendInt(buffer_, previousXref_);
  }
  if (deflate) {
    buffer_.append(" /Filter /FlateDecode /DecodeParms << /Predictor 12 ");
    buffer_.append("/Columns ");
    AppendInt(buffer_, columns);
    buffer_.append(" >>");
  }
  buffer_.append(" /Length ");
  AppendInt(buffer_, data.size());
  buffer_.append(" >>\nstream\n");
  buffer_.append(data);
  buffer_.append("\nendstream\nendobj\nstartxref\n");
  AppendInt(buffer_, xref);
  buffer_.append("\n%%EOF\n");
  previousXref_ = xref;
  section_.clear();
}

}  // namespace vantrel

namespace vantrel {

std::uint64_t PdfLabelWriter::MostPagesPerFile(const LabelSettings& settings) {
  return MostPagesPerFile(settings.Layout(), settings.Placement(),
                          settings.Marks());
}

std::uint64_t PdfLabelWriter::MostPagesPerFile(const LabelLayout& layout,
                                               const LabelPlacement& placement,
                                               const SheetMarks& marks) {
  const SheetMarkPlaces places = PlaceSheetMarks(layout, marks);
  const bool lone = placement.PlacesPerPage() == 1 && !places.hasSlug;
  const std::uint64_t pageBytes =
      static_cast<std::uint64_t>(placement.PlacesPerPage()) * kMostLabelBytes +
      places.marks.size() * kMostMarkBytes + kMostPageBytes;
  return std::min(lone ? kMostPagesPerFile : kMostPages,
                  kMostBytes / pageBytes);
}

}  // namespace vantrel
