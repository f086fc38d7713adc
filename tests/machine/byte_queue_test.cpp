// ByteQueue: the header's bytes in memory, and the put/get walk with its wrap.
#include "machine/byte_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvic::machine {
namespace {

// A 64K window with two spare bytes, so a word read at 0xFFFF stays inside the vector. Words are
// stored low byte first.
struct Window {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10002, 0);
  uint16_t word(uint16_t at) const { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
};

TEST(ByteQueue, HeaderFieldsAreSevenWordsInOrder) {
  Window w;
  ByteQueue q(w.bytes.data(), 0x200);
  q.init(0x300, 4);
  queue_put(q, 'A');
  // Set directly to a value with two different bytes, so the first word also shows its byte order.
  q.set_field(ByteQueue::PendingNotes, 0x1234);
  EXPECT_EQ(w.word(0x200), 0x1234);  // pending-note count
  EXPECT_EQ(w.word(0x202), 0x304);   // end, one past the buffer
  EXPECT_EQ(w.word(0x204), 0x300);   // start
  EXPECT_EQ(w.word(0x206), 4);       // size
  EXPECT_EQ(w.word(0x208), 1);       // byte count
  EXPECT_EQ(w.word(0x20A), 0x300);   // read position
  EXPECT_EQ(w.word(0x20C), 0x301);   // write position
  EXPECT_EQ(w.bytes[0x300], 'A');
  EXPECT_EQ(ByteQueue::kHeaderSize, 14);
}

// Five rounds pass ten bytes through a three-byte buffer. Round 0 leaves the read position at
// 0x42, and round 1 takes its second byte from 0x40 again. After round 2, six bytes in, the
// position must be 0x40 and not the end, 0x43.
TEST(ByteQueue, PositionsWrapFromEndToStart) {
  Window w;
  ByteQueue q(w.bytes.data(), 0x10);
  q.init(0x40, 3);
  for (uint8_t round = 0; round < 5; ++round) {
    queue_put(q, round);
    queue_put(q, static_cast<uint8_t>(round + 100));
    EXPECT_EQ(q.count(), 2);
    EXPECT_EQ(queue_get(q), round);
    EXPECT_EQ(queue_get(q), round + 100);
    EXPECT_EQ(q.count(), 0);
    uint16_t r = q.field(ByteQueue::Read);
    EXPECT_GE(r, 0x40);
    EXPECT_LT(r, 0x43);
  }
}

TEST(ByteQueue, ResetEmptiesAtAGivenStartAndClearsTheNoteCount) {
  Window w;
  ByteQueue q(w.bytes.data(), 0x10);
  q.init(0x40, 8);
  queue_put(q, 1);
  queue_put(q, 2);
  q.set_field(ByteQueue::PendingNotes, 2);
  // 0x42 differs from the buffer's start, which shows that both positions take the argument while
  // Start keeps 0x40.
  queue_reset(q, 0x42);
  EXPECT_EQ(q.count(), 0);
  EXPECT_EQ(q.field(ByteQueue::PendingNotes), 0);
  EXPECT_EQ(q.field(ByteQueue::Read), 0x42);
  EXPECT_EQ(q.field(ByteQueue::Write), 0x42);
  EXPECT_EQ(q.field(ByteQueue::Start), 0x40);  // the layout stays
}

TEST(ByteQueue, AHeaderAtTheWindowsEndStaysInsideTheMemory) {
  Window w;
  // The 14-byte header fills 0xFFF2 to 0xFFFF, with Write as its last word at 0xFFFE.
  ByteQueue q(w.bytes.data(), 0xFFF2);
  q.init(0x100, 2);
  EXPECT_EQ(q.field(ByteQueue::Write), 0x100);
}

}  // namespace
}  // namespace tarvic::machine
