// SPDX-License-Identifier: GPL-3.0-or-later
// zlib's deflate, as a PDF's FlateDecode streams want it, with one state
// kept for a whole file: a page's worth of bytes compresses without setting
// zlib up again. A build without zlib has it as unavailable, and the
// writers then leave their streams as they are.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vantrel {

class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // False in a build without zlib: Begin, Feed and End do nothing then.
  static bool Available();

  // One zlib stream: Begin, any number of Feeds, End; each appends what it
  // compressed to out.
  void Begin();
  void Feed(std::string_view input, std::string& out);
  void End(std::string& out);

  // A whole stream at once, out replaced: Begin, Feed, End.
  void Compress(std::string_view input, std::string& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vantrel
