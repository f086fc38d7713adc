// The terminal's byte sequences and the PC keys they stand for.
#include "frontend/key_decoder.h"

#include <gtest/gtest.h>

namespace tarvic::frontend {
namespace {

namespace sh = platform::shift;
using platform::HostKey;

std::vector<HostKey> decode(std::string_view bytes, bool flush = true) {
  KeyDecoder d;
  std::vector<HostKey> keys;
  for (char c : bytes) d.feed(static_cast<uint8_t>(c), keys);
  if (flush) d.flush(keys);
  return keys;
}

struct Case {
  const char* bytes;
  uint8_t ch, scan, shift_flags;
};

constexpr Case kSequences[] = {
    // Cursor keys: normal and application mode, and xterm's modifiers.
    {"\x1b[A", 0, 0x48, 0},
    {"\x1b[B", 0, 0x50, 0},
    {"\x1b[C", 0, 0x4D, 0},
    {"\x1b[D", 0, 0x4B, 0},
    {"\x1bOA", 0, 0x48, 0},
    {"\x1bOD", 0, 0x4B, 0},
    {"\x1b[1;5D", 0, 0x4B, sh::Ctrl},
    {"\x1b[1;5C", 0, 0x4D, sh::Ctrl},
    {"\x1b[1;2A", 0, 0x48, sh::LeftShift},
    {"\x1b[1;3B", 0, 0x50, sh::Alt},
    // Home and End in their xterm, vt220 and rxvt forms.
    {"\x1b[H", 0, 0x47, 0},
    {"\x1b[F", 0, 0x4F, 0},
    {"\x1bOH", 0, 0x47, 0},
    {"\x1bOF", 0, 0x4F, 0},
    {"\x1b[1~", 0, 0x47, 0},
    {"\x1b[4~", 0, 0x4F, 0},
    {"\x1b[7~", 0, 0x47, 0},
    {"\x1b[8~", 0, 0x4F, 0},
    {"\x1b[1;5H", 0, 0x47, sh::Ctrl},
    {"\x1b[1;5F", 0, 0x4F, sh::Ctrl},
    // Insert, Delete, Page Up and Down.
    {"\x1b[2~", 0, 0x52, 0},
    {"\x1b[3~", 0, 0x53, 0},
    {"\x1b[5~", 0, 0x49, 0},
    {"\x1b[6~", 0, 0x51, 0},
    {"\x1b[6;5~", 0, 0x51, sh::Ctrl},
    {"\x1b[6^", 0, 0x51, sh::Ctrl},
    // Function keys: xterm's SS3 F1-F4, the vt220 numbers, the Linux console's.
    {"\x1bOP", 0, 0x3B, 0},
    {"\x1bOQ", 0, 0x3C, 0},
    {"\x1bOR", 0, 0x3D, 0},
    {"\x1bOS", 0, 0x3E, 0},
    {"\x1b[11~", 0, 0x3B, 0},
    {"\x1b[15~", 0, 0x3F, 0},
    {"\x1b[17~", 0, 0x40, 0},
    {"\x1b[21~", 0, 0x44, 0},
    {"\x1b[1;2P", 0, 0x3B, sh::LeftShift},
    {"\x1b[15;5~", 0, 0x3F, sh::Ctrl},
    {"\x1b[21;3~", 0, 0x44, sh::Alt},
    {"\x1b[11$", 0, 0x3B, sh::LeftShift},
    {"\x1b[[A", 0, 0x3B, 0},
    {"\x1b[[E", 0, 0x3F, 0},
    {"\x1b[Z", 0, 0x0F, sh::LeftShift},
    // Characters and control keys.
    {"a", 'a', 0x1E, 0},
    {"A", 'A', 0x1E, sh::LeftShift},
    {"\r", 0x0D, 0x1C, 0},
    {"\t", 0x09, 0x0F, 0},
    {"\x7f", 0x08, 0x0E, 0},
    {"\x08", 0x08, 0x0E, 0},
    {"\x01", 0x01, 0x1E, sh::Ctrl},
    {"\x0a", 0x0A, 0x1C, sh::Ctrl},
    {"\x03", 0, 0x46, sh::Ctrl},  // Ctrl-C: the break key
    {"\xc3\xa9", 0x82, 0, 0},     // é typed on the host: the PC's 0x82
    {"\xe2\x94\x80", 0xC4, 0, 0},
    // Alt: ESC before a key.
    {"\x1bx", 0, 0x2D, sh::Alt},
    {"\x1b"
     "1",
     0, 0x02, sh::Alt},
    {"\x1b\x7f", 0, 0x0E, sh::Alt},
    // Esc alone, once nothing follows.
    {"\x1b", 0x1B, 0x01, 0},
};

TEST(KeyDecoder, SequencesGiveTheirPcKeys) {
  for (const Case& c : kSequences) {
    std::vector<HostKey> keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(c.bytes);
    EXPECT_EQ(keys[0].scan, c.scan) << testing::PrintToString(c.bytes);
    EXPECT_EQ(keys[0].shift, c.shift_flags) << testing::PrintToString(c.bytes);
    // Alt keys store no character; the BIOS clears it anyway, the decoder already does.
    EXPECT_EQ(keys[0].ch, c.ch) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, EscWaitsForWhatFollows) {
  KeyDecoder d;
  std::vector<HostKey> keys;
  d.feed(0x1B, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.pending());
  d.feed('[', keys);
  d.feed('A', keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].scan, 0x48);
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, TwoEscsAreTwoEscKeys) {
  std::vector<HostKey> keys = decode("\x1b\x1b");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].ch, 0x1B);
  EXPECT_EQ(keys[1].ch, 0x1B);
}

TEST(KeyDecoder, KeysRunTogetherAreSeparated) {
  std::vector<HostKey> keys = decode("1\x1b[A\x1bOPx\x1b[3~");
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].ch, '1');
  EXPECT_EQ(keys[1].scan, 0x48);
  EXPECT_EQ(keys[2].scan, 0x3B);
  EXPECT_EQ(keys[3].ch, 'x');
  EXPECT_EQ(keys[4].scan, 0x53);
}

TEST(KeyDecoder, UnknownAndBrokenSequencesGiveNoKey) {
  EXPECT_TRUE(decode("\x1b[24~").empty());  // F12: not on this keyboard
  EXPECT_TRUE(decode("\x1b[I").empty());    // a focus report
  EXPECT_TRUE(decode("\x1b[12;").empty());  // cut short
  EXPECT_TRUE(decode("\x80\xbf").empty());  // stray UTF-8 continuations
  // A runaway parameter string is dropped and decoding goes on after it.
  std::vector<HostKey> keys = decode("\x1b[" + std::string(100, '1') + "a");
  for (const HostKey& k : keys) EXPECT_NE(k.scan, 0x48);
}

TEST(KeyDecoder, AnyBytesAreSafe) {
  KeyDecoder d;
  std::vector<HostKey> keys;
  uint32_t x = 12345;
  for (int i = 0; i < 100000; ++i) {
    x = x * 1103515245u + 12345u;
    d.feed(static_cast<uint8_t>(x >> 16), keys);
  }
  d.flush(keys);
  EXPECT_FALSE(d.pending());
}

}  // namespace
}  // namespace tarvic::frontend
