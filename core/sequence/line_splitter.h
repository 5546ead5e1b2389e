// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lines of a list begin and end, the one rule shared by the
// window's label job, vantrel-seq --check and vantrel-seq --from: a line
// ends in CR LF, LF or a lone CR; the last line may have no end; what
// follows the last line end is a line only when it is not empty.
//
// The text may come whole (the window hands its list's bytes, and every
// line comes back as a view into them, never copied) or a block at a time
// (files are read in blocks; memory stays the same whatever the length of
// the file or of its lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(VANTREL_NO_SIMD)
#include <emmintrin.h>
#define VANTREL_SPLITTER_SSE2 1
#else
#define VANTREL_SPLITTER_SSE2 0
#endif

namespace vantrel {

namespace line_splitter_detail {

// The first CR or LF in [p, end), or end; for lines longer than a probe.
const char* FindLineEndFar(const char* p, const char* end);

// The first CR or LF in [p, end), or end. Almost every line of a list is
// short, so one 16-byte look finds its end without a call.
inline const char* FindLineEnd(const char* p, const char* end) {
#if VANTREL_SPLITTER_SSE2
  if (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int ends = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    if (ends != 0) {
      return p + __builtin_ctz(static_cast<unsigned>(ends));
    }
    return FindLineEndFar(p + 16, end);
  }
#endif
  return FindLineEndFar(p, end);
}

}  // namespace line_splitter_detail

// Splits text fed a block at a time. The handler has two members:
//   void Part(std::string_view bytes)  bytes of a line whose end is not in
//                                      this block (never empty);
//   bool Line(std::string_view rest)   a line ended: rest is what Part did
//                                      not give (the whole line when it lies
//                                      in one block). False stops.
// A line's end is never handed over; a CR LF split between two blocks is
// one line end.
class LineSplitter {
 public:
  // False once the handler asked to stop.
  template <class Handler>
  bool Feed(std::string_view block, Handler& handler) {
    const char* p = block.data();
    const char* const end = p + block.size();
    if (p == end) {
      return true;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (*p == '\n') {
        ++p;  // the second half of a CR LF split between two blocks
      }
    }
    while (p != end) {
      const char* eol = line_splitter_detail::FindLineEnd(p, end);
      if (eol == end) {
        handler.Part(std::string_view(p, static_cast<std::size_t>(end - p)));
        inLine_ = true;
        return true;
      }
      inLine_ = false;
      if (!handler.Line(
              std::string_view(p, static_cast<std::size_t>(eol - p)))) {
        return false;
      }
      p = eol + 1;
      if (*eol == '\r') {
        if (p == end) {
          afterCr_ = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
    }
    return true;
  }

  // The end of the text: a last line without its end is a line. Leaves the
  // splitter ready for another text. False when the handler asked to stop.
  template <class Handler>
  bool Finish(Handler& handler) {
    const bool last = inLine_;
    *this = LineSplitter();
    return !last || handler.Line(std::string_view());
  }

 private:
  bool inLine_ = false;   // Part has bytes of a line not yet ended
  bool afterCr_ = false;  // the last block ended in a CR
};

// The lines of a whole text, in place: each one a view into text. Calls
// onLine(std::string_view line) for every line until it returns false;
// returns false when it did.
template <class OnLine>
bool SplitLines(std::string_view text, OnLine&& onLine) {
  struct Whole {
    OnLine& onLine;
    // A whole text is one block: every line ends inside it, or at the end
    // of the text, which Finish makes a line of; nothing is ever partial.
    std::string_view last;
    void Part(std::string_view bytes) { last = bytes; }
    bool Line(std::string_view rest) {
      if (rest.empty() && !last.empty()) {
        rest = last;
      }
      return onLine(rest);
    }
  };
  Whole whole{onLine, {}};
  LineSplitter splitter;
  return splitter.Feed(text, whole) && splitter.Finish(whole);
}

}  // namespace vantrel
