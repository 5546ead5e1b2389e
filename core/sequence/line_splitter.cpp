// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sequence/line_splitter.h"

namespace vantrel::line_splitter_detail {

const char* FindLineEndFar(const char* p, const char* end) {
#if VANTREL_SPLITTER_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  // Stops at under 16 bytes, so no load reads past end.
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int ends = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
    if (ends != 0) {
      // Bit k of the mask is byte k, so the lowest set bit is the earliest line end: mask
      // 0b1001000 gives p + 3.
      return p + __builtin_ctz(static_cast<unsigned>(ends));
    }
  }
#endif
  // The last bytes, or the whole range without SSE2.
  for (; p != end; ++p) {
    if (*p == '\n' || *p == '\r') {
      return p;
    }
  }
  return end;
}

}  // namespace vantrel::line_splitter_detail
