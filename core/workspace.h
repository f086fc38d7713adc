// The Workspace: one 64 KB block of the machine's memory addressed by 16-bit offsets. Programs,
// variables, arrays, strings and the machine stack live in it because users see those bytes
// (PEEK, VARPTR, FRE, "Bytes free", files on disk). All access goes through these helpers.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvic {

static_assert(std::endian::native == std::endian::little, "words are stored as the host's");

class Workspace {
 public:
  Workspace() = default;
  explicit Workspace(uint8_t* base, uint16_t segment) : base_(base), segment_(segment) {}

  uint16_t segment() const { return segment_; }
  uint8_t byte(uint16_t off) const { return base_[off]; }
  void set_byte(uint16_t off, uint8_t v) { base_[off] = v; }
  // Words are little-endian; a word at 0xFFFF reads the byte past the block, which the machine's
  // memory always has.
  // The host is little-endian too (checked below), so a word is one load.
  uint16_t word(uint16_t off) const {
    uint16_t v;
    std::memcpy(&v, base_ + off, 2);
    return v;
  }
  void set_word(uint16_t off, uint16_t v) { std::memcpy(base_ + off, &v, 2); }
  // Bulk moves within the block (the caller keeps off + n <= 0x10000).
  // The short moves of strings inline, 4 to 32 bytes as a head and a tail that may overlap:
  // every byte is loaded before any is stored, so source and destination may overlap too.
  void move(uint16_t dst, uint16_t src, uint32_t n) {
    uint8_t* const d = base_ + dst;
    const uint8_t* const s = base_ + src;
    if (n >= 16 && n <= 32) {
      move_ends<16>(d, s, n);
    } else if (n >= 8 && n < 16) {
      move_ends<8>(d, s, n);
    } else if (n >= 4 && n < 8) {
      move_ends<4>(d, s, n);
    } else {
      std::memmove(d, s, n);
    }
  }
  void fill(uint16_t off, uint8_t v, uint32_t n) { std::memset(base_ + off, v, n); }
  void copy_in(uint16_t off, const void* src, uint32_t n) { std::memcpy(base_ + off, src, n); }
  void copy_out(void* dst, uint16_t off, uint32_t n) const { std::memcpy(dst, base_ + off, n); }
  // Raw view for readers that scan forward (the tokenizer's output, string copies).
  uint8_t* data() { return base_; }
  const uint8_t* data() const { return base_; }

 private:
  // n bytes (N to 2N) as their first N and their last N.
  template <uint32_t N>
  static void move_ends(uint8_t* d, const uint8_t* s, uint32_t n) {
    uint8_t head[N], tail[N];
    std::memcpy(head, s, N);
    std::memcpy(tail, s + n - N, N);
    std::memcpy(d, head, N);
    std::memcpy(d + n - N, tail, N);
  }

  uint8_t* base_ = nullptr;
  uint16_t segment_ = 0;
};

}  // namespace tarvic
