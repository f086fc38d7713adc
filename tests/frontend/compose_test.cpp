// The composer from signals to pixels: text attributes, blink and the cursor, the CGA graphics
// palettes, and the display processor's three pictures, pages and backdrop.
#include "frontend/compose.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvic::frontend {
namespace {

// A font in which every glyph is its code's bits on row 0 and nothing below.
std::vector<uint8_t> row0_font() {
  std::vector<uint8_t> f(2048, 0);
  for (int c = 0; c < 256; ++c) f[c * 8] = static_cast<uint8_t>(c);
  return f;
}

// The signals point into this object's own buffer, so a copied TextScreen would still draw from
// the original's memory. The tests build it in place and pass t.s by name.
struct TextScreen {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x4000, 0);
  CgaSignals s;
  TextScreen() {
    s.memory = memory.data();
    s.cursor_start = 0x20;  // hidden unless a test shows it
  }
  // A cell is two bytes, the character and then its attribute: row 3, column 5 at 80 columns lands
  // at 2 * 245 = 490. The columns argument must match the width set in the mode control, or the
  // cell lands elsewhere on the screen.
  void put(int row, int col, uint8_t ch, uint8_t attr, int columns = 80) {
    memory[2 * (row * columns + col)] = ch;
    memory[2 * (row * columns + col) + 1] = attr;
  }
};

TEST(ComposeText, SizesFollowTheModeControl) {
  TextScreen t;
  const auto font = row0_font();
  Picture p;
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 200);
  // Bit 0 is clear here, and 40 cells of 8 pixels give 320. The same Picture is passed again, so
  // composing must also replace the size left by the call before.
  t.s.mode_control = 0x28;  // 40 columns
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  EXPECT_EQ(p.width, 320);
}

TEST(ComposeText, GlyphRowsInTheCellsColours) {
  TextScreen t;
  const auto font = row0_font();
  t.put(0, 1, 0xA5, 0x1E);  // yellow on blue
  Picture p;
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  const Rgb y = kCgaColours[14], b = kCgaColours[1];
  const Rgb want[8] = {y, b, y, b, b, y, b, y};  // 1010 0101
  // Column 1 starts at x = 8, and the glyph's high bit is its leftmost pixel.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(p.at(8 + x, 0), want[x]) << x;
  EXPECT_EQ(p.at(8, 1), b);  // row 1 of the glyph is empty
}

TEST(ComposeText, BlinkHidesCharactersInTheOffPhaseAndLimitsTheBackground) {
  TextScreen t;
  const auto font = row0_font();
  // Glyph 0x7E is 0111 1110 on row 0: x = 1 falls on a lit bit and shows the foreground, x = 0 on
  // a clear bit and shows the background.
  t.put(0, 0, 0x7E, 0xCE);  // blink, background 4 (red), foreground yellow
  Picture on, off;
  compose_cga_text(t.s, font.data(), BlinkPhase{0}, on);
  compose_cga_text(t.s, font.data(), BlinkPhase{16}, off);
  EXPECT_EQ(on.at(1, 0), kCgaColours[14]);
  EXPECT_EQ(off.at(1, 0), kCgaColours[4]);
  EXPECT_EQ(on.at(0, 0), kCgaColours[4]);
  // Blink off in the mode control: bit 7 brightens the background instead.
  t.s.mode_control = 0x09;
  // Phase 16 hid the character above. With blink off the same phase must leave it visible, and
  // background 4 becomes 4 + 8 = 12.
  compose_cga_text(t.s, font.data(), BlinkPhase{16}, off);
  EXPECT_EQ(off.at(1, 0), kCgaColours[14]);
  EXPECT_EQ(off.at(0, 0), kCgaColours[12]);
}

TEST(ComposeText, CursorTakesItsLinesInTheCellsForeground) {
  TextScreen t;
  const auto font = row0_font();
  // Character 0 has an empty glyph in this font, so a foreground pixel in the cell can only come
  // from the cursor.
  t.put(3, 5, 0, 0x02);
  t.s.cursor_row = 3, t.s.cursor_column = 5, t.s.cursor_start = 6, t.s.cursor_end = 7;
  Picture p;
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(p.at(40 + 3, 24 + y), y >= 6 ? kCgaColours[2] : kCgaColours[0]) << y;
  }
  compose_cga_text(t.s, font.data(), BlinkPhase{8}, p);  // the cursor's off phase
  EXPECT_EQ(p.at(43, 31), kCgaColours[0]);
  t.s.cursor_start = 0x26;  // bit 5: hidden
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  EXPECT_EQ(p.at(43, 31), kCgaColours[0]);
}

TEST(ComposeText, ShownPageAndBorderComeFromTheAdapter) {
  TextScreen t;
  const auto font = row0_font();
  // Written directly because put() counts from address 0, while this cell belongs to the page at
  // 0x1000. The start signal is a byte offset here, so the cell appears at the top left.
  t.memory[0x1000] = 0x7E, t.memory[0x1001] = 0x07;
  t.s.start = 0x1000;
  // The border takes the low four bits, 4; the higher bits that are set leave it unchanged.
  t.s.colour_select = 0x34;
  Picture p;
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  EXPECT_EQ(p.at(1, 0), kCgaColours[7]);
  EXPECT_EQ(p.border, kCgaColours[4]);
  t.s.mode_control = 0x21;  // video off
  compose_cga_text(t.s, font.data(), kShownPhase, p);
  EXPECT_EQ(p.at(1, 0), Rgb{0});
}

TEST(ComposeCga, TheFourColourPalettes) {
  struct Case {
    uint8_t colour_select;
    bool burst_off;
    std::array<uint8_t, 4> colours;
  };
  // The low four bits choose colour 0, bit 5 chooses between 2, 4, 6 and 3, 5, 7, and bit 4 adds 8
  // to the last three colours only. With the burst off the set is 3, 4, 7 whatever bit 5 says:
  // 0x39 gives background 9 and then 11, 12, 15.
  const Case cases[] = {
      {0x00, false, {0, 2, 4, 6}},    {0x10, false, {0, 10, 12, 14}}, {0x21, false, {1, 3, 5, 7}},
      {0x30, false, {0, 11, 13, 15}}, {0x00, true, {0, 3, 4, 7}},     {0x39, true, {9, 11, 12, 15}},
  };
  for (const Case& c : cases) {
    const auto p = cga_graphics_palette(c.colour_select, c.burst_off);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p[i], kCgaColours[c.colours[i]]) << int(c.colour_select) << " " << i;
    }
  }
}

TEST(ComposeCga, InterleavedLinesAndPixelOrder) {
  std::vector<uint8_t> mem(0x4000, 0);
  mem[0] = 0x1B;           // line 0: pixels 0, 1, 2, 3
  // Odd lines start 0x2000 bytes after even ones. Each byte holds four pixels, high bits first, so
  // byte 1 begins at pixel 4.
  mem[0x2000 + 1] = 0xC0;  // line 1, byte 1: pixel 4 is 3
  CgaSignals s;
  s.memory = mem.data();
  s.mode_control = 0x2A;
  s.colour_select = 0x30;
  Picture p;
  compose_cga_graphics(s, p);
  ASSERT_EQ(p.width, 320);
  const auto pal = cga_graphics_palette(0x30, false);
  EXPECT_EQ(p.at(0, 0), pal[0]);
  EXPECT_EQ(p.at(1, 0), pal[1]);
  EXPECT_EQ(p.at(2, 0), pal[2]);
  EXPECT_EQ(p.at(3, 0), pal[3]);
  EXPECT_EQ(p.at(4, 1), pal[3]);
  // 640 x 200: one bit a pixel in the colour select's foreground, a black border.
  s.mode_control = 0x1E;
  // Byte 0 is still 0x1B, 0001 1011, now read as eight pixels: pixel 3 is lit and pixel 2 is not.
  s.colour_select = 0x0E;
  compose_cga_graphics(s, p);
  ASSERT_EQ(p.width, 640);
  EXPECT_EQ(p.at(3, 0), kCgaColours[14]);
  EXPECT_EQ(p.at(2, 0), Rgb{0});
  EXPECT_EQ(p.border, Rgb{0});
}

struct Vdp {
  std::vector<uint8_t> vram = std::vector<uint8_t>(0x20000, 0);
  std::vector<uint8_t> regs = std::vector<uint8_t>(64, 0);
  // Register 0 picks the mode. The other values turn the display on (register 1, bit 6), show page
  // 0 and let the backdrop through colour 0; tests change single registers from there.
  Vdp(uint8_t r0) { regs[0] = r0, regs[1] = 0x43, regs[2] = 0x1F, regs[8] = 0x0B, regs[9] = 0x80; }
  VdpSignals signals() const { return VdpSignals{vram.data(), regs}; }
};

TEST(ComposeVdp, SixteenColoursTwoPixelsAByteLeftHigh) {
  Vdp v(0x06);
  v.vram[0] = 0x4E;
  v.vram[128 + 127] = 0x0F;  // line 1's last pixel
  v.regs[7] = 1;             // the backdrop shows behind pixel value 0
  Picture p;
  compose_vdp(v.signals(), p);
  ASSERT_EQ(p.width, 256);
  ASSERT_EQ(p.height, 212);
  EXPECT_EQ(p.at(0, 0), kCgaColours[4]);
  EXPECT_EQ(p.at(1, 0), kCgaColours[14]);
  EXPECT_EQ(p.at(255, 1), kCgaColours[15]);
  EXPECT_EQ(p.at(2, 0), kCgaColours[1]);
  EXPECT_EQ(p.border, kCgaColours[1]);
  v.regs[8] |= 0x20;  // colour 0 a colour of its own
  compose_vdp(v.signals(), p);
  EXPECT_EQ(p.at(2, 0), kCgaColours[0]);
}

TEST(ComposeVdp, ShownPageFromRegisterTwo) {
  Vdp v(0x06);
  v.vram[3 * 0x8000] = 0xC0;
  // Bits 5 and up hold the page number: 3 * 32 selects the page at 3 * 0x8000.
  v.regs[2] = 3 * 32 + 0x1F;
  Picture p;
  compose_vdp(v.signals(), p);
  EXPECT_EQ(p.at(0, 0), kCgaColours[12]);
  Vdp w(0x0A);
  w.vram[0x10000 + 256 * 2 + 255] = 0x09;
  w.regs[2] = 0x3F;
  compose_vdp(w.signals(), p);
  ASSERT_EQ(p.width, 512);
  EXPECT_EQ(p.at(511, 2), kCgaColours[9]);
}

TEST(ComposeVdp, EightBitsReadAsGggrrrbb) {
  Vdp v(0x0E);
  v.vram[0] = 0xE0;  // green full
  v.vram[1] = 0x1C;  // red full
  v.vram[2] = 0x03;  // blue full
  v.vram[3] = 0x49;  // 010 010 01
  Picture p;
  compose_vdp(v.signals(), p);
  EXPECT_EQ(p.at(0, 0), Rgb{0x00FF00});
  EXPECT_EQ(p.at(1, 0), Rgb{0xFF0000});
  EXPECT_EQ(p.at(2, 0), Rgb{0x0000FF});
  // Each field is scaled to 255 and rounded down: green and red 2 * 255 / 7 = 72 (0x48), blue 1 *
  // 255 / 3 = 85 (0x55).
  EXPECT_EQ(p.at(3, 0), Rgb{0x484855});
  v.regs[7] = 0xFF;  // the backdrop is a GGGRRRBB colour too, behind value 0
  compose_vdp(v.signals(), p);
  EXPECT_EQ(p.at(4, 0), Rgb{0xFFFFFF});
}

TEST(ComposeVdp, DisplayOffOrAnotherModeShowsTheBackdrop) {
  Vdp v(0x06);
  // Drawn normally this would be colour 15, so seeing colour 2 proves that video memory was not
  // used.
  v.vram[0] = 0xFF;
  v.regs[7] = 2;
  v.regs[1] = 0x03;
  Picture p;
  compose_vdp(v.signals(), p);
  EXPECT_EQ(p.at(0, 0), kCgaColours[2]);
  // The display goes back on first, so that the unsupported mode is the only reason left for the
  // backdrop.
  v.regs[1] = 0x43;
  v.regs[0] = 0x00;
  compose_vdp(v.signals(), p);
  EXPECT_EQ(p.at(0, 0), kCgaColours[2]);
}

TEST(Compose, PixelShapesFillFourByThree) {
  struct Case {
    int w, h, pw, ph;
  };
  // Width times pw against height times ph must be 4:3 in lowest terms: 640 * 5 = 3200 and 200 *
  // 12 = 2400; 256 * 53 = 13568 and 212 * 48 = 10176.
  for (const Case& c : {Case{640, 200, 5, 12}, Case{320, 200, 5, 6}, Case{256, 212, 53, 48},
                        Case{512, 212, 53, 96}}) {
    Picture p;
    p.width = c.w, p.height = c.h;
    // The shape is worked out from the width and height, so they have to be set before this call.
    set_four_by_three(p);
    EXPECT_EQ(p.pixel_w, c.pw) << c.w;
    EXPECT_EQ(p.pixel_h, c.ph) << c.w;
  }
}

}  // namespace
}  // namespace tarvic::frontend
