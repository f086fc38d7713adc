// PAINT's span queue in the Workspace's free gap.
#include "graphics/span_queue.h"

#include "core/error.h"
#include "core/interp.h"

namespace tarvic::graphics {

SpanQueue::SpanQueue(Interp& in, uint16_t start, uint16_t end)
    : in_(in), start_(start), end_(end), read_(start), write_(start) {}

// In a 30-byte gap entries start at offsets 0, 9 and 18; after 18 comes 27, with 3 bytes left, so
// the next goes to 0.
uint16_t SpanQueue::advance(uint16_t p) const {
  p = static_cast<uint16_t>(p + kSpanEntrySize);
  // No room for a whole entry before the end: back to the start of the gap.
  return end_ - p < kSpanEntrySize ? start_ : p;
}

// count_ is in bytes, not entries. The check comes before any write, so unread entries are never
// overwritten: a 30-byte gap takes three entries (27 < 30), a 27-byte gap only two.
void SpanQueue::push(const Span& s) {
  uint32_t grown = uint32_t{count_} + kSpanEntrySize;
  if (grown >= static_cast<uint32_t>(end_ - start_)) raise_error(Err::OutOfMemory);
  Workspace& ws = in_.ws;
  ws.set_word(write_, s.position.a);
  ws.set_word(static_cast<uint16_t>(write_ + 2), s.position.b);
  // The position has two words; the third is zeroed and pop skips it.
  ws.set_word(static_cast<uint16_t>(write_ + 4), 0);
  ws.set_word(static_cast<uint16_t>(write_ + 6), s.length);
  ws.set_byte(static_cast<uint16_t>(write_ + 8), s.direction_row);
  write_ = advance(write_);
  count_ = static_cast<uint16_t>(grown);
}

// Oldest entry first; when empty, s is left untouched.
bool SpanQueue::pop(Span& s) {
  if (count_ == 0) return false;
  const Workspace& ws = in_.ws;
  s.position.a = ws.word(read_);
  s.position.b = ws.word(static_cast<uint16_t>(read_ + 2));
  s.length = ws.word(static_cast<uint16_t>(read_ + 6));
  s.direction_row = ws.byte(static_cast<uint16_t>(read_ + 8));
  read_ = advance(read_);
  count_ = static_cast<uint16_t>(count_ - kSpanEntrySize);
  return true;
}

}  // namespace tarvic::graphics
