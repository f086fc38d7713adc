/*
 * Keeps a circular byte queue whose whole state, header and data, lies in the memory window. A
 * ByteQueue is only a handle, so passing it by value still changes the shared queue. init must run
 * before bytes are put or taken.
 */
#include "machine/byte_queue.h"

namespace tarvic::machine {

uint16_t ByteQueue::field(Field f) const {
  uint32_t at = uint32_t{header_} + f;  // a header at the window's end reads the pad beyond it
  return static_cast<uint16_t>(base_[at] | base_[at + 1] << 8);
}

void ByteQueue::set_field(Field f, uint16_t v) {
  uint32_t at = uint32_t{header_} + f;
  base_[at] = static_cast<uint8_t>(v);
  base_[at + 1] = static_cast<uint8_t>(v >> 8);
}

void ByteQueue::init(uint16_t buffer, uint16_t size) {
  // The sum may wrap: 32 bytes at 0xFFE0 give End 0, which a 16-bit position also reaches after
  // 0xFFFF, so the wrap test still matches.
  set_field(End, static_cast<uint16_t>(buffer + size));
  set_field(Start, buffer);
  set_field(Size, size);
  queue_reset(*this, buffer);
}

void queue_put(ByteQueue q, uint8_t b) {
  uint16_t w = q.field(ByteQueue::Write);
  q.base_[w] = b;
  ++w;
  if (w == q.field(ByteQueue::End)) w = q.field(ByteQueue::Start);
  q.set_field(ByteQueue::Write, w);
  q.set_field(ByteQueue::Count, static_cast<uint16_t>(q.count() + 1));
}

uint8_t queue_get(ByteQueue q) {
  uint16_t r = q.field(ByteQueue::Read);
  uint8_t b = q.base_[r];
  ++r;
  if (r == q.field(ByteQueue::End)) r = q.field(ByteQueue::Start);
  q.set_field(ByteQueue::Read, r);
  q.set_field(ByteQueue::Count, static_cast<uint16_t>(q.count() - 1));
  return b;
}

// Start, End and Size stay as they are, so `start` should be the buffer's own start.
void queue_reset(ByteQueue q, uint16_t start) {
  q.set_field(ByteQueue::Read, start);
  q.set_field(ByteQueue::Write, start);
  q.set_field(ByteQueue::Count, 0);
  q.set_field(ByteQueue::PendingNotes, 0);
}

}  // namespace tarvic::machine
