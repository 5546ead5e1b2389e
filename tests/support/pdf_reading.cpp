// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pdf_reading.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <string_view>

namespace vantrel::test {

namespace {

std::size_t Number(const std::string& text, std::size_t at) {
  return static_cast<std::size_t>(
      std::strtoull(text.c_str() + at, nullptr, 10));
}

// The dictionary text and, for a stream, its bytes, of object n.
struct PdfObject {
  std::string dict;
  std::string stream;
};

class PdfFile {
 public:
  explicit PdfFile(const std::string& pdf) : pdf_(pdf) {
    const auto start = pdf.rfind("startxref");
    if (start == std::string::npos) {
      ADD_FAILURE() << "no startxref";
      return;
    }
    std::size_t at = Number(pdf, start + 10);
    if (pdf.compare(at, 5, "xref\n") != 0) {
      ADD_FAILURE() << "startxref does not point at xref";
      return;
    }
    at += 5;
    const std::size_t first = Number(pdf, at);
    const std::size_t count = Number(pdf, pdf.find(' ', at) + 1);
    at = pdf.find('\n', at) + 1;
    for (std::size_t n = first; n < first + count; ++n, at += 20) {
      if (pdf[at + 17] == 'n') {
        offsets_[n] = Number(pdf, at);
      }
    }
    const auto root = pdf.find("/Root ", at);
    root_ = root == std::string::npos ? 0 : Number(pdf, root + 6);
  }

  std::size_t Root() const { return root_; }

  PdfObject Object(std::size_t n) const {
    PdfObject object;
    const auto found = offsets_.find(n);
    if (found == offsets_.end()) {
      ADD_FAILURE() << "object " << n << " is not in the xref table";
      return object;
    }
    const std::string head = std::to_string(n) + " 0 obj\n";
    if (pdf_.compare(found->second, head.size(), head) != 0) {
      ADD_FAILURE() << "the xref offset of object " << n << " points elsewhere";
      return object;
    }
    const std::size_t body = found->second + head.size();
    const std::size_t end = pdf_.find("endobj", body);
    const std::size_t stream = pdf_.find(">>\nstream\n", body);
    if (stream != std::string::npos && stream < end) {
      object.dict = pdf_.substr(body, stream + 2 - body);
      const auto length = object.dict.find("/Length ");
      const std::size_t bytes = Number(object.dict, length + 8);
      object.stream = pdf_.substr(stream + 10, bytes);
      EXPECT_EQ(pdf_.compare(stream + 10 + bytes, 9, "endstream"), 0)
          << "object " << n << ": /Length is not the stream's length";
    } else {
      object.dict = pdf_.substr(body, end - body);
    }
    return object;
  }

  // The object number after key in dict ("/Pages 2 0 R" -> 2).
  static std::size_t Ref(const std::string& dict, const std::string& key) {
    const auto at = dict.find(key + " ");
    return at == std::string::npos ? 0 : Number(dict, at + key.size() + 1);
  }

 private:
  const std::string& pdf_;
  std::map<std::size_t, std::size_t> offsets_;
  std::size_t root_ = 0;
};

}  // namespace

std::vector<PdfPage> ReadPdfPages(const std::string& pdf) {
  std::vector<PdfPage> pages;
  EXPECT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
  const PdfFile file(pdf);
  const PdfObject catalogue = file.Object(file.Root());
  EXPECT_NE(catalogue.dict.find("/Type /Catalog"), std::string::npos);
  const PdfObject tree = file.Object(PdfFile::Ref(catalogue.dict, "/Pages"));
  const auto kids = tree.dict.find("/Kids [");
  if (kids == std::string::npos) {
    ADD_FAILURE() << "no /Kids";
    return pages;
  }
  std::size_t at = kids + 7;
  while (tree.dict[at] != ']') {
    const std::size_t n = Number(tree.dict, at);
    at = tree.dict.find(" R", at) + 2;
    while (tree.dict[at] == ' ') {
      ++at;
    }
    const PdfObject page = file.Object(n);
    PdfPage out;
    const auto box = page.dict.find("/MediaBox [0 0 ");
    if (box != std::string::npos) {
      char* end = nullptr;
      out.widthPt = std::strtod(page.dict.c_str() + box + 15, &end);
      out.heightPt = std::strtod(end, nullptr);
    }
    out.content = file.Object(PdfFile::Ref(page.dict, "/Contents")).stream;
    pages.push_back(std::move(out));
  }
  const auto count = tree.dict.find("/Count ");
  EXPECT_EQ(Number(tree.dict, count + 7), pages.size());
  return pages;
}

PaintedContent ScanContent(const std::string& content) {
  struct Matrix {
    double s = 1;  // scale, the same both ways
    double tx = 0;
    double ty = 0;
  };
  PaintedContent painted;
  std::vector<Matrix> stack;
  Matrix m;
  std::vector<double> operands;
  std::string name;
  std::size_t at = 0;
  while (at < content.size()) {
    const char c = content[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < content.size() &&
           !std::isspace(static_cast<unsigned char>(content[end]))) {
      ++end;
    }
    const std::string token = content.substr(at, end - at);
    at = end;
    if (token[0] == '/') {
      name = token;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' ||
        token[0] == '.') {
      operands.push_back(std::strtod(token.c_str(), nullptr));
      continue;
    }
    painted.operators.insert(token);
    const auto mm = [](double pt) { return pt / kPtPerMm; };
    if (token == "q") {
      stack.push_back(m);
    } else if (token == "Q") {
      if (!stack.empty()) {
        m = stack.back();
        stack.pop_back();
      }
    } else if (token == "cm" && operands.size() == 6) {
      EXPECT_EQ(operands[0], operands[3]);
      EXPECT_EQ(operands[1], 0);
      EXPECT_EQ(operands[2], 0);
      m.tx += m.s * operands[4];
      m.ty += m.s * operands[5];
      m.s *= operands[0];
    } else if (token == "re" && operands.size() == 4) {
      painted.rects.push_back({mm(m.tx + m.s * operands[0]),
                               mm(m.ty + m.s * operands[1]),
                               mm(m.s * operands[2]), mm(m.s * operands[3])});
    } else if (token == "Do") {
      painted.forms.push_back({name, mm(m.tx), mm(m.ty), mm(m.s)});
    }
    operands.clear();
  }
  EXPECT_TRUE(stack.empty()) << "q without Q";
  return painted;
}

}  // namespace vantrel::test
