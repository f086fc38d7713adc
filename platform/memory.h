// The stand-in machine's 1 MB real-mode address space. Addresses are segment * 16 + offset;
// a 64 KB pad past the top keeps every segment:offset pair inside the buffer, so a slice
// addressed with 16-bit offsets can never be read outside.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace tarvic::platform {

class Memory {
 public:
  static constexpr uint32_t kSize = 0x100000;
  // Zero pages straight from the host (calloc of a large block maps fresh pages without
  // writing them): a page becomes real only when it is first touched, so a run that uses the
  // Workspace and the text memory does not pay for the other 1,000 KB at every start.
  Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kSize + 0x10000, 1))) {
    if (!bytes_) throw std::bad_alloc();
  }

  static constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
    return (uint32_t{segment} << 4) + offset;
  }
  uint8_t byte(uint32_t addr) const { return bytes_[addr % kSize]; }
  void set_byte(uint32_t addr, uint8_t v) { bytes_[addr % kSize] = v; }
  // Words and double words are stored low byte first.
  uint16_t word(uint32_t addr) const {
    return static_cast<uint16_t>(byte(addr) | byte(addr + 1) << 8);
  }
  void set_word(uint32_t addr, uint16_t v) {
    set_byte(addr, static_cast<uint8_t>(v));
    set_byte(addr + 1, static_cast<uint8_t>(v >> 8));
  }
  uint32_t dword(uint32_t addr) const { return word(addr) | uint32_t{word(addr + 2)} << 16; }
  void set_dword(uint32_t addr, uint32_t v) {
    set_word(addr, static_cast<uint16_t>(v));
    set_word(addr + 2, static_cast<uint16_t>(v >> 16));
  }
  // Start of a 64 KB window for a segment; valid for offsets 0..0xFFFF (+1 for words).
  uint8_t* segment_base(uint16_t segment) { return bytes_.get() + (uint32_t{segment} << 4); }
  const uint8_t* segment_base(uint16_t segment) const {
    return bytes_.get() + (uint32_t{segment} << 4);
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
};

// Fixed locations the interpreter and the machine layer share.
inline constexpr uint32_t kRunningMark = Memory::linear(0x0000, 0x050F);

}  // namespace tarvic::platform
