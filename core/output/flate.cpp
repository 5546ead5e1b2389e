// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output/flate.h"

#include <new>
#include <stdexcept>

#if VANTREL_HAVE_ZLIB
#include <zlib.h>
#endif

namespace vantrel {

#if VANTREL_HAVE_ZLIB

namespace {

// The content streams are the same few operators over and over: the
// fastest level finds almost every repeat, and the file is written at the
// speed of the disk rather than of the compressor.
constexpr int kLevel = Z_BEST_SPEED;
// Each stream starts by clearing zlib's hash table: a smaller one (16 KiB
// instead of 64) keeps thousands of page-sized streams from spending their
// time there, and repeats a label apart are still found.
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 6;
constexpr std::size_t kChunk = 16384;

}  // namespace

struct Deflater::State {
  z_stream z{};
};

Deflater::Deflater() : state_(std::make_unique<State>()) {
  if (deflateInit2(&state_->z, kLevel, Z_DEFLATED, kWindowBits, kMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
}

Deflater::~Deflater() { deflateEnd(&state_->z); }

bool Deflater::Available() { return true; }

void Deflater::Begin() { deflateReset(&state_->z); }

namespace {

void Run(z_stream& z, std::string_view input, std::string& out, int flush) {
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(input.size());
  int result = Z_OK;
  do {
    const std::size_t before = out.size();
    out.resize(before + kChunk);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    z.avail_out = static_cast<uInt>(kChunk);
    result = deflate(&z, flush);
    out.resize(before + kChunk - z.avail_out);
    if (result == Z_STREAM_ERROR) {
      throw std::logic_error("deflate: stream error");
    }
  } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
}

}  // namespace

void Deflater::Feed(std::string_view input, std::string& out) {
  // zlib counts in 32 bits: a larger input goes in pieces.
  constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
  while (!input.empty()) {
    const std::string_view piece = input.substr(0, kMaxPiece);
    Run(state_->z, piece, out, Z_NO_FLUSH);
    input.remove_prefix(piece.size());
  }
}

void Deflater::End(std::string& out) { Run(state_->z, {}, out, Z_FINISH); }

#else

struct Deflater::State {};

Deflater::Deflater() = default;
Deflater::~Deflater() = default;
bool Deflater::Available() { return false; }
void Deflater::Begin() {}
void Deflater::Feed(std::string_view, std::string&) {}
void Deflater::End(std::string&) {}

#endif

void Deflater::Compress(std::string_view input, std::string& out) {
  out.clear();
  Begin();
  Feed(input, out);
  End(out);
}

}  // namespace vantrel
