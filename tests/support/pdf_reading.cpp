// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pdf_reading.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#if VANTREL_HAVE_ZLIB
#include <zlib.h>
#endif

namespace vantrel::test {

std::string Inflate(std::string_view deflated) {
  std::string out;
#if VANTREL_HAVE_ZLIB
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    ADD_FAILURE() << "inflateInit";
    return out;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  int result = Z_OK;
  while (result == Z_OK) {
    const std::size_t before = out.size();
    out.resize(before + 65536);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    z.avail_out = 65536;
    result = inflate(&z, Z_NO_FLUSH);
    out.resize(before + 65536 - z.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END) << "a Flate stream does not inflate";
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of a Flate stream";
  inflateEnd(&z);
#else
  ADD_FAILURE() << "a Flate stream in a test built without zlib";
  (void)deflated;
#endif
  return out;
}

namespace {

std::size_t Number(const std::string& text, std::size_t at) {
  return static_cast<std::size_t>(
      std::strtoull(text.c_str() + at, nullptr, 10));
}

// The number after key in dict ("/Size 12" -> 12), or fallback.
std::size_t Entry(const std::string& dict, const std::string& key,
                  std::size_t fallback = 0) {
  const auto at = dict.find(key + " ");
  return at == std::string::npos ? fallback : Number(dict, at + key.size() + 1);
}

// The dictionary text and, for a stream, its bytes (inflated), of object n.
struct PdfObject {
  std::string dict;
  std::string stream;
};

class PdfFile {
 public:
  // Every object of 1 to /Size - 1 has an offset.
  bool Whole() const { return offsets_.size() + packed_.size() + 1 == size_; }

  explicit PdfFile(const std::string& pdf) : pdf_(pdf) {
    const auto start = pdf.rfind("startxref");
    if (start == std::string::npos) {
      ADD_FAILURE() << "no startxref";
      return;
    }
    // The sections from the last one back through /Prev; a newer entry
    // for an object wins.
    std::set<std::size_t> seen;
    bool newest = true;
    for (std::size_t at = Number(pdf, start + 10); at != 0;) {
      if (!seen.insert(at).second) {
        ADD_FAILURE() << "the /Prev chain loops at " << at;
        return;
      }
      const PdfObject xref = At(at, Number(pdf, at));
      if (xref.dict.find("/Type /XRef") == std::string::npos) {
        ADD_FAILURE() << "offset " << at << " is not a cross-reference stream";
        return;
      }
      ReadSection(xref);
      if (newest) {
        root_ = Entry(xref.dict, "/Root");
        size_ = Entry(xref.dict, "/Size");
        newest = false;
      }
      at = Entry(xref.dict, "/Prev");
    }
    for (const auto& [n, offset] : offsets_) {
      EXPECT_LT(n, size_) << "object " << n << " beyond /Size";
    }
    for (const auto& [n, where] : packed_) {
      EXPECT_LT(n, size_) << "object " << n << " beyond /Size";
    }
  }

  std::size_t Root() const { return root_; }

  PdfObject Object(std::size_t n) const {
    if (const auto in = packed_.find(n); in != packed_.end()) {
      return Packed(n, in->second.first, in->second.second);
    }
    const auto found = offsets_.find(n);
    if (found == offsets_.end()) {
      ADD_FAILURE() << "object " << n << " is not in the xref";
      return {};
    }
    return At(found->second, n);
  }

  // The object number after key in dict ("/Pages 2 0 R" -> 2).
  static std::size_t Ref(const std::string& dict, const std::string& key) {
    return Entry(dict, key);
  }

 private:
  // /W [1 w k]: a type byte, then the offset (type 1) or the object
  // stream's number (type 2) in w bytes, big-endian, then k bytes of the
  // index in that stream; rows for the numbers of /Index.
  void ReadSection(const PdfObject& xref) {
    const auto w = xref.dict.find("/W [");
    const std::size_t typeBytes = Number(xref.dict, w + 4);
    const std::size_t second = xref.dict.find(' ', w + 4) + 1;
    const std::size_t offsetBytes = Number(xref.dict, second);
    const std::size_t indexBytes =
        Number(xref.dict, xref.dict.find(' ', second) + 1);
    EXPECT_EQ(typeBytes, 1u);
    const std::size_t columns = 1 + offsetBytes + indexBytes;
    std::string rows = xref.stream;
    if (Entry(xref.dict, "/Predictor") == 12) {
      // PNG rows: a filter byte (2, Up) and each byte less the one above.
      EXPECT_EQ(Entry(xref.dict, "/Columns"), columns);
      std::string plain;
      std::string above(columns, '\0');
      for (std::size_t r = 0; r + columns < rows.size(); r += columns + 1) {
        EXPECT_EQ(rows[r], '\2');
        for (std::size_t i = 0; i < columns; ++i) {
          above[i] = static_cast<char>(above[i] + rows[r + 1 + i]);
        }
        plain.append(above);
      }
      rows = plain;
    }
    std::vector<std::size_t> index;
    const auto open = xref.dict.find("/Index [");
    if (open == std::string::npos) {
      index = {0, Entry(xref.dict, "/Size")};
    } else {
      const std::size_t close = xref.dict.find(']', open);
      char* end = nullptr;
      for (const char* at = xref.dict.c_str() + open + 8;
           at < xref.dict.c_str() + close; at = end) {
        index.push_back(static_cast<std::size_t>(std::strtoull(at, &end, 10)));
        if (end == at) {
          break;
        }
      }
    }
    EXPECT_EQ(index.size() % 2, 0u);
    std::size_t row = 0;
    for (std::size_t r = 0; r + 1 < index.size(); r += 2) {
      for (std::size_t n = index[r]; n < index[r] + index[r + 1]; ++n, ++row) {
        if ((row + 1) * columns > rows.size()) {
          ADD_FAILURE() << "the xref stream has fewer rows than /Index";
          return;
        }
        const char* bytes = rows.data() + row * columns;
        if ((bytes[0] != 1 && bytes[0] != 2) || offsets_.count(n) != 0 ||
            packed_.count(n) != 0) {
          continue;
        }
        std::size_t offset = 0;
        for (std::size_t b = 1; b <= offsetBytes; ++b) {
          offset = offset << 8 | static_cast<unsigned char>(bytes[b]);
        }
        std::size_t inStream = 0;
        for (std::size_t b = 1 + offsetBytes; b < columns; ++b) {
          inStream = inStream << 8 | static_cast<unsigned char>(bytes[b]);
        }
        if (bytes[0] == 2) {
          packed_[n] = {offset, inStream};
        } else {
          offsets_[n] = offset;
        }
      }
    }
    EXPECT_EQ(row * columns, rows.size()) << "rows beyond /Index";
  }

  PdfObject At(std::size_t offset, std::size_t n) const {
    PdfObject object;
    const std::string head = std::to_string(n) + " 0 obj\n";
    if (pdf_.compare(offset, head.size(), head) != 0) {
      ADD_FAILURE() << "the xref offset of object " << n << " points elsewhere";
      return object;
    }
    const std::size_t body = offset + head.size();
    const std::size_t stream = pdf_.find(">>\nstream\n", body);
    const std::size_t end = pdf_.find("endobj", body);
    if (stream != std::string::npos && stream < end) {
      object.dict = pdf_.substr(body, stream + 2 - body);
      const std::size_t bytes = Entry(object.dict, "/Length");
      object.stream = pdf_.substr(stream + 10, bytes);
      std::size_t after = stream + 10 + bytes;
      if (pdf_.compare(after, 1, "\n") == 0) {
        ++after;
      }
      EXPECT_EQ(pdf_.compare(after, 9, "endstream"), 0)
          << "object " << n << ": /Length is not the stream's length";
      if (object.dict.find("/Filter /FlateDecode") != std::string::npos) {
        object.stream = Inflate(object.stream);
      }
    } else {
      object.dict = pdf_.substr(body, end - body);
    }
    return object;
  }

  // Object n, the index-th of object stream: its header's pairs "number
  // offset" must name it.
  PdfObject Packed(std::size_t n, std::size_t stream, std::size_t index) const {
    PdfObject object;
    const PdfObject holder = Object(stream);
    EXPECT_NE(holder.dict.find("/Type /ObjStm"), std::string::npos);
    const std::size_t count = Entry(holder.dict, "/N");
    const std::size_t first = Entry(holder.dict, "/First");
    if (index >= count) {
      ADD_FAILURE() << "object " << n << " past its object stream's /N";
      return object;
    }
    std::vector<std::size_t> header;
    const char* at = holder.stream.c_str();
    for (std::size_t i = 0; i < 2 * count; ++i) {
      char* end = nullptr;
      header.push_back(static_cast<std::size_t>(std::strtoull(at, &end, 10)));
      at = end;
    }
    EXPECT_EQ(header[2 * index], n) << "object stream " << stream;
    const std::size_t begin = first + header[2 * index + 1];
    const std::size_t end = index + 1 < count ? first + header[2 * index + 3]
                                              : holder.stream.size();
    object.dict = holder.stream.substr(begin, end - begin);
    return object;
  }

  const std::string& pdf_;
  std::map<std::size_t, std::pair<std::size_t, std::size_t>> packed_;
  std::map<std::size_t, std::size_t> offsets_;
  std::size_t root_ = 0;
  std::size_t size_ = 0;
};

// The object numbers of an array's references: "[3 0 R 5 0 R ]".
std::vector<std::size_t> Refs(const std::string& dict, const std::string& key) {
  std::vector<std::size_t> refs;
  const auto open = dict.find(key + " [");
  if (open == std::string::npos) {
    return refs;
  }
  std::size_t at = open + key.size() + 2;
  while (true) {
    while (at < dict.size() && dict[at] == ' ') {
      ++at;
    }
    if (at >= dict.size() || dict[at] == ']') {
      break;
    }
    refs.push_back(Number(dict, at));
    at = dict.find(" R", at) + 2;
  }
  return refs;
}

// The forms of a resources dictionary: "/XObject << /D0 3 0 R ... >>".
std::shared_ptr<const PdfForms> ReadForms(const PdfFile& file,
                                          const std::string& resources) {
  auto forms = std::make_shared<PdfForms>();
  const auto open = resources.find("/XObject <<");
  if (open == std::string::npos) {
    return forms;
  }
  const auto close = resources.find(">>", open);
  std::size_t at = resources.find('/', open + 8);
  while (at < close) {
    const auto space = resources.find(' ', at);
    const std::string name = resources.substr(at, space - at);
    const PdfObject form = file.Object(Number(resources, space + 1));
    EXPECT_NE(form.dict.find("/Subtype /Form"), std::string::npos) << name;
    (*forms)[name] = form.stream;
    at = resources.find('/', resources.find(" R", space));
  }
  return forms;
}

// A page whose own resources name the forms it paints (a roll's page, whose
// content every page shares) read as the same page painting them by the
// names the file's resources give them: "/L1 Do" becomes "/P112 Do".
std::string WithOwnNames(const PdfFile& file, const std::string& content,
                         const std::string& page, const std::string& shared) {
  // Object number to its name in the file's resources.
  std::map<std::size_t, std::string> named;
  const auto names = [](const std::string& dict) {
    std::vector<std::pair<std::string, std::size_t>> found;
    const auto open = dict.find("/XObject <<");
    if (open == std::string::npos) {
      return found;
    }
    const auto close = dict.find(">>", open);
    std::size_t at = dict.find('/', open + 8);
    while (at < close) {
      const auto space = dict.find(' ', at);
      found.push_back({dict.substr(at, space - at), Number(dict, space + 1)});
      at = dict.find('/', dict.find(" R", space));
    }
    return found;
  };
  for (const auto& [name, object] : names(shared)) {
    named[object] = name;
  }
  std::map<std::string, std::string> rename;
  for (const auto& [name, object] : names(page)) {
    const auto found = named.find(object);
    EXPECT_NE(found, named.end())
        << name << ": a form that is not in the file's resources";
    EXPECT_NE(file.Object(object).dict.find("/Subtype /Form"),
              std::string::npos)
        << name;
    if (found != named.end()) {
      rename[name] = found->second;
    }
  }
  std::string out;
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t slash = content.find('/', at);
    if (slash == std::string::npos) {
      out.append(content, at);
      break;
    }
    out.append(content, at, slash - at);
    std::size_t end = slash + 1;
    while (end < content.size() &&
           !std::isspace(static_cast<unsigned char>(content[end])) &&
           content[end] != '/') {
      ++end;
    }
    const std::string name = content.substr(slash, end - slash);
    const auto to = rename.find(name);
    out.append(to == rename.end() ? name : to->second);
    at = end;
  }
  return out;
}

}  // namespace

std::vector<PdfPage> ReadPdfPages(const std::string& pdf, PdfPageTree* tree) {
  std::vector<PdfPage> pages;
  EXPECT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
  const PdfFile file(pdf);
  EXPECT_TRUE(file.Whole()) << "objects missing from the cross-reference";
  const PdfObject catalogue = file.Object(file.Root());
  EXPECT_NE(catalogue.dict.find("/Type /Catalog"), std::string::npos);
  PdfPageTree shape;
  std::map<std::size_t, std::shared_ptr<const PdfForms>> resources;
  // What a page takes from its nearest ancestor that has it.
  struct Inherited {
    double widthPt = 0;
    double heightPt = 0;
    std::size_t resources = 0;
  };
  const auto inherit = [](const std::string& dict, Inherited from) {
    const auto box = dict.find("/MediaBox [0 0 ");
    if (box != std::string::npos) {
      char* end = nullptr;
      from.widthPt = std::strtod(dict.c_str() + box + 15, &end);
      from.heightPt = std::strtod(end, nullptr);
    }
    if (const std::size_t r = PdfFile::Ref(dict, "/Resources"); r != 0) {
      from.resources = r;
    }
    return from;
  };
  // A node's pages, depth first; its /Count and each kid's /Parent checked.
  const std::function<void(std::size_t, std::size_t, std::size_t, Inherited)>
      walk = [&](std::size_t n, std::size_t parent, std::size_t level,
                 Inherited up) {
        const PdfObject node = file.Object(n);
        EXPECT_EQ(PdfFile::Ref(node.dict, "/Parent"), parent) << "object " << n;
        const Inherited here = inherit(node.dict, up);
        if (node.dict.find("/Type /Pages") != std::string::npos) {
          const auto kids = Refs(node.dict, "/Kids");
          EXPECT_FALSE(kids.empty()) << "object " << n;
          shape.maxKids = std::max(shape.maxKids, kids.size());
          shape.depth = std::max(shape.depth, level + 1);
          const std::size_t before = pages.size();
          for (const std::size_t kid : kids) {
            walk(kid, n, level + 1, here);
          }
          EXPECT_EQ(Entry(node.dict, "/Count"), pages.size() - before)
              << "object " << n;
          return;
        }
        EXPECT_NE(node.dict.find("/Type /Page"), std::string::npos);
        PdfPage out;
        out.widthPt = here.widthPt;
        out.heightPt = here.heightPt;
        out.content = file.Object(PdfFile::Ref(node.dict, "/Contents")).stream;
        auto& forms = resources[here.resources];
        if (!forms) {
          forms = ReadForms(file, file.Object(here.resources).dict);
        }
        out.forms = forms;
        if (node.dict.find("/Resources <<") != std::string::npos) {
          out.content = WithOwnNames(file, out.content, node.dict,
                                     file.Object(here.resources).dict);
        }
        pages.push_back(std::move(out));
      };
  walk(PdfFile::Ref(catalogue.dict, "/Pages"), 0, 0, Inherited());
  if (tree != nullptr) {
    *tree = shape;
  }
  return pages;
}

std::vector<PaintedForm> PaintedContent::Forms(std::string_view prefix) const {
  std::vector<PaintedForm> found;
  for (const PaintedForm& form : forms) {
    if (form.name.rfind(prefix, 0) == 0) {
      found.push_back(form);
    }
  }
  return found;
}

PaintedContent ScanContent(const PdfPage& page) {
  return ScanContent(page.content, page.forms.get());
}

namespace {

struct Matrix {
  double s = 1;  // scale, the same both ways
  double tx = 0;
  double ty = 0;
};

// Forms nest this deep at most: a pair's form paints the digits' forms.
constexpr int kMaxFormDepth = 4;

void Scan(const std::string& content, const PdfForms* forms, Matrix m,
          int depth, PaintedContent& painted) {
  std::vector<Matrix> stack;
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
      const auto form =
          forms != nullptr ? forms->find(name) : PdfForms::const_iterator();
      if (forms != nullptr && form != forms->end()) {
        EXPECT_LT(depth, kMaxFormDepth) << name;
        if (depth < kMaxFormDepth) {
          Scan(form->second, forms, m, depth + 1, painted);
        }
      }
    }
    operands.clear();
  }
  EXPECT_TRUE(stack.empty()) << "q without Q";
}

}  // namespace

PaintedContent ScanContent(const std::string& content, const PdfForms* forms) {
  PaintedContent painted;
  Scan(content, forms, Matrix(), 0, painted);
  return painted;
}

std::vector<PaintedLabel> PaintedLabels(const PdfPage& page) {
  std::vector<PaintedLabel> labels;
  for (const PaintedForm& form : ScanContent(page).forms) {
    if (form.name == "/F") {
      labels.push_back({form.x, form.y, {}});
    } else if (form.name.rfind("/P", 0) == 0 && form.name.size() == 5 &&
               !labels.empty()) {
      labels.back().digits.append(form.name.substr(3));
    }
  }
  return labels;
}

}  // namespace vantrel::test
