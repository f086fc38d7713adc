// PAINT's queue of runs still to be continued: a circular buffer of 9-byte entries in the free
// gap between the arrays and the string space, whose size at the start of the statement is its
// capacity. Entry: the saved graphics cursor (three words), the run's length, and a byte whose
// top two bits give the direction (01 down, 11 up) and whose low six the tile row.
#pragma once
#include <cstdint>

#include "machine/machine_ops.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

inline constexpr uint8_t kSpanDown = 0x40, kSpanUp = 0xC0;
inline constexpr uint16_t kSpanEntrySize = 9;

struct Span {
  machine::GfxPosition position;
  uint16_t length = 0;
  uint8_t direction_row = 0;  // kSpanDown or kSpanUp, plus the tile row
};

class SpanQueue {
 public:
  // The gap [start, end) of the Workspace.
  SpanQueue(Interp& in, uint16_t start, uint16_t end);
  // Error 7 "Out of memory" when the byte count reaches the capacity.
  void push(const Span& s);
  bool pop(Span& s);
  uint16_t count() const { return count_; }

 private:
  uint16_t advance(uint16_t p) const;
  Interp& in_;
  uint16_t start_, end_, read_, write_, count_ = 0;
};

}  // namespace tarvic::graphics
