// ByteQueue: the circular byte queue of the note queues and the serial queues. Its 14-byte
// header lives in memory (the Workspace, or the communications buffer's segment) and is, in
// order: pending-note count, end address (one past the buffer), start address, size, byte
// count, read position, write position; every field a 16-bit little-endian word. The header is
// a layout users can PEEK at: never reorder.
//
// queue_put and queue_get check neither fullness nor emptiness: callers test the count first.
#pragma once
#include <cstdint>

namespace tarvic::machine {

class ByteQueue {
 public:
  static constexpr uint16_t kHeaderSize = 14;
  enum Field : uint16_t {
    PendingNotes = 0,
    End = 2,
    Start = 4,
    Size = 6,
    Count = 8,
    Read = 10,
    Write = 12,
  };

  // A queue whose header is at `header` in the 64 KB window starting at `segment_base`.
  ByteQueue(uint8_t* segment_base, uint16_t header) : base_(segment_base), header_(header) {}

  // Lays out an empty queue over `size` bytes at `buffer`.
  void init(uint16_t buffer, uint16_t size);

  uint16_t field(Field f) const;
  void set_field(Field f, uint16_t v);
  uint16_t count() const { return field(Count); }
  uint16_t size() const { return field(Size); }
  uint16_t free() const { return static_cast<uint16_t>(size() - count()); }
  uint16_t header() const { return header_; }

 private:
  uint8_t* base_;
  uint16_t header_;
  friend void queue_put(ByteQueue q, uint8_t b);
  friend uint8_t queue_get(ByteQueue q);
};

// Stores at the write position, advances it (wrapping from end to start), adds 1 to the count.
void queue_put(ByteQueue q, uint8_t b);
// Takes from the read position, advances it the same way, subtracts 1 from the count.
uint8_t queue_get(ByteQueue q);
// Both positions to `start`; the count and the pending-note count to 0.
void queue_reset(ByteQueue q, uint16_t start);

}  // namespace tarvic::machine
