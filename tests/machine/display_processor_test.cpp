// The display processor's modes: the mode tables on the processor's registers, pages and the
// page offset of every Y, colours, text in 6 x 8 cells and reading it back, the cursor cell,
// scrolling and shifting with block commands, and the graphics primitives through commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/display_test_support.h"
#include "machine/font.h"
#include "machine/gfx_ops.h"
#include "machine/screen_read.h"
#include "platform/vdp.h"

namespace tarvic::machine {
namespace {

using test::DisplayRig;

struct ProcessorRig : DisplayRig {
  explicit ProcessorRig(uint8_t video_mode = 9) {
    screen->change_mode(video_mode, video_mode == 11 ? 80 : 40, false);
  }
  uint8_t vram(uint32_t a) const { return hw->vdp.memory()[a]; }
  void set_pages(uint8_t active) {
    m->display.active_page = active;
    gfx_set_clip(*m, 0, static_cast<int16_t>(gfx_extents(*m).x), 0, 211);
  }
};

TEST(DisplayProcessor, ModeTablesGoToTheRegisters) {
  ProcessorRig r(9);
  const auto& v = r.hw->vdp;
  EXPECT_EQ(v.reg(0), 0x06);
  EXPECT_EQ(v.reg(1), 0x43);
  EXPECT_EQ(v.reg(8), 0x0B);
  EXPECT_EQ(v.reg(9), 0x80);
  EXPECT_EQ(v.reg(2), 0x1F);
  EXPECT_EQ(v.reg(18), 0xBD);
  EXPECT_EQ(r.m->display.line_length, 128);
  EXPECT_EQ(r.hw->sound_generator.port_a(), 2);  // the processor's picture, line 1 = 1
  EXPECT_EQ(gfx_bits_per_pixel(*r.m), 4);
  EXPECT_EQ(gfx_aspect(*r.m).numerator, 283);
  ProcessorRig wide(11);
  EXPECT_EQ(wide.hw->vdp.reg(0), 0x0A);
  EXPECT_EQ(wide.m->display.line_length, 256);
  EXPECT_EQ(gfx_extents(*wide.m).x, 511);
  EXPECT_EQ(gfx_aspect(*wide.m).denominator, 464);
}

TEST(DisplayProcessor, TheSlowerFrameRateChangesR9InEveryTable) {
  for (uint8_t mode : {9, 11, 13}) {
    ModeTable t = display_mode_table(mode, true);
    EXPECT_EQ(t[0], mode == 13 ? 18 : 20);
    EXPECT_EQ(t[2 + 6], 0x82);
    EXPECT_EQ(t[2 + 7], 0x89);
  }
}

TEST(DisplayProcessor, PageThreeDrawsAtY768AndItsOffsetInMemory) {
  ProcessorRig r(9);
  r.set_pages(3);
  set_graphics_attribute(*r.m, 15);
  gfx_map_point(*r.m, 0, 0);
  EXPECT_EQ(gfx_get_position(*r.m).b, 768);
  gfx_write_pixel(*r.m);
  EXPECT_EQ(r.vram(3 * 0x8000), 0xF0);
  gfx_map_point(*r.m, 1, 211);
  EXPECT_EQ(gfx_get_position(*r.m).b, 979);
  gfx_write_pixel(*r.m);
  EXPECT_EQ(r.vram(3 * 0x8000 + 211 * 128), 0x0F);
  EXPECT_EQ(gfx_read_pixel(*r.m), 15);
  EXPECT_FALSE(gfx_step_down_clipped(*r.m));
}

TEST(DisplayProcessor, ClsZeroClearsEveryPage) {
  ProcessorRig r(9);
  auto& mem = r.hw->vdp.memory();
  for (uint32_t p = 0; p < 4; ++p) {
    mem[p * 0x8000] = 0x11;
    mem[p * 0x8000 + 211 * 128 + 127] = 0x22;
  }
  r.screen->scr_clear(0);
  for (uint32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(r.vram(p * 0x8000), 0) << p;
    EXPECT_EQ(r.vram(p * 0x8000 + 211 * 128 + 127), 0) << p;
  }
}

TEST(DisplayProcessor, ColoursAreReducedToFifteenInSixteenColourModes) {
  ProcessorRig r3(9);
  set_graphics_attribute(*r3.m, 200);
  EXPECT_EQ(r3.m->display.colour, 15);
  gfx_set_border_colour(*r3.m, 99);
  EXPECT_EQ(r3.m->display.border_colour, 15);
  ProcessorRig r5(13);
  set_graphics_attribute(*r5.m, 200);
  gfx_map_point(*r5.m, 4, 0);
  gfx_write_pixel(*r5.m);
  EXPECT_EQ(r5.vram(4), 200);
}

// Every glyph that fits in six columns reads back as itself; the one with a pixel in the
// rightmost column, and the blank ones, read back as 0.
TEST(DisplayProcessor, ReadingBackGivesTheFirstMatchingGlyph) {
  for (uint8_t mode : {9, 13}) {
    ProcessorRig r(mode);
    for (int c = 0; c < 256; ++c) {
      auto ch = static_cast<uint8_t>(c);
      r.screen->scr_write_char(3, 7, ch);
      uint8_t expected = (c == 0xDB || c == 32) ? 0 : ch;
      ASSERT_EQ(r.screen->scr_read_char(3, 7, true), expected) << c << " in " << int{mode};
    }
  }
}

TEST(DisplayProcessor, TextCellsAreThreeBytesApartAtFourBits) {
  ProcessorRig r(9);
  r.screen->scr_write_char(1, 2, 'A');   // 0x41: row 1 is 0x04, the cell's sixth pixel
  EXPECT_EQ(r.vram(128 + 3 + 2), 0x0F);  // pixel 5 of the cell: the third byte's low half
  EXPECT_EQ(r.vram(128 + 3 + 1), 0x00);
  EXPECT_EQ(r.screen->scr_read_attr(1, 2), 15);
}

TEST(DisplayProcessor, TheCursorCellIsExclusiveOredAndDrawingItTwiceRemovesIt) {
  ProcessorRig r(9);
  r.screen->scr_set_cursor(CursorKind::Insert, 1, 1);
  EXPECT_EQ(r.vram(3 * 128), 0x00);
  EXPECT_EQ(r.vram(4 * 128), 0xFF);
  EXPECT_EQ(r.vram(7 * 128 + 2), 0xFF);
  r.screen->scr_set_cursor(CursorKind::Normal, 1, 1);
  EXPECT_EQ(r.vram(0), 0xFF);
  r.screen->hide_drawn_cursor();
  EXPECT_EQ(r.vram(0), 0x00);
  EXPECT_EQ(r.vram(7 * 128), 0x00);
}

TEST(DisplayProcessor, ScrollingAndShiftingUseBlockCommands) {
  ProcessorRig r(9);
  r.screen->scr_write_char(3, 1, 'B');
  r.screen->scr_move_cells(2, 1, 1, 1, 24, 40);  // rows 2-25 up by one
  EXPECT_EQ(r.screen->scr_read_char(2, 1, true), 'B');
  EXPECT_EQ(r.screen->scr_read_char(3, 1, true), 0);
  r.screen->scr_move_cells(1, 1, 2, 1, 23, 40);  // and down again
  EXPECT_EQ(r.screen->scr_read_char(3, 1, true), 'B');
  r.screen->scr_move_cells(3, 1, 3, 4, 1, 5);  // shift right by three cells
  EXPECT_EQ(r.screen->scr_read_char(3, 4, true), 'B');
  EXPECT_EQ(r.screen->scr_read_char(3, 1, true), 0);
  r.screen->scr_move_cells(3, 4, 3, 2, 1, 5);
  EXPECT_EQ(r.screen->scr_read_char(3, 2, true), 'B');
  EXPECT_EQ(r.screen->scr_read_char(3, 4, true), 0);
}

TEST(DisplayProcessor, GetOfThreeByThreeNeedsFiveBytesAndPutWithXorTwiceRestores) {
  ProcessorRig r(9);
  BlockSize s = gfx_block_size(*r.m, 3, 3);
  EXPECT_EQ(s.bytes, 5);
  EXPECT_EQ(s.row_bits, 12);
  for (int16_t y = 0; y < 3; ++y) {
    for (int16_t x = 0; x < 3; ++x) {
      set_graphics_attribute(*r.m, static_cast<uint8_t>(1 + y * 3 + x));
      gfx_map_point(*r.m, static_cast<int16_t>(10 + x), static_cast<int16_t>(20 + y));
      gfx_write_pixel(*r.m);
    }
  }
  constexpr uint16_t kArray = 0x200;
  auto rows = [&](bool put, uint8_t action) {
    gfx_map_point(*r.m, put ? 100 : 10, put ? 50 : 20);
    gfx_block_begin(*r.m, kArray, s.row_bits, put, action);
    for (int i = 0; i < 3; ++i) {
      GfxPosition p = gfx_get_position(*r.m);
      if (put)
        gfx_block_write_row(*r.m);
      else
        gfx_block_read_row(*r.m);
      gfx_set_position(*r.m, p);
      gfx_step_down(*r.m);
    }
  };
  rows(false, 0);
  auto ws = [&](uint16_t o) { return r.hw->memory.byte(platform::Memory::linear(0x2000, o)); };
  EXPECT_EQ(ws(kArray), 0x21);      // pixels 1, 2: the first in the low half
  EXPECT_EQ(ws(kArray + 4), 0x09);  // the ninth pixel in the low half of the fifth byte
  rows(true, 3);                    // PSET
  gfx_map_point(*r.m, 102, 52);
  EXPECT_EQ(gfx_read_pixel(*r.m), 9);
  rows(true, 4);
  EXPECT_EQ(gfx_read_pixel(*r.m), 0);
  rows(true, 4);
  gfx_map_point(*r.m, 101, 51);
  EXPECT_EQ(gfx_read_pixel(*r.m), 5);
}

TEST(DisplayProcessor, PaintScansReadWithStreamsAndPaintWithALine) {
  ProcessorRig r(9);
  set_graphics_attribute(*r.m, 4);
  for (int16_t x : {3, 12}) {
    gfx_map_point(*r.m, x, 7);
    gfx_write_pixel(*r.m);
  }
  gfx_set_border_colour(*r.m, 4);
  set_graphics_attribute(*r.m, 2);
  gfx_map_point(*r.m, 6, 7);
  ScanResult right = gfx_scan_right(*r.m, 1);
  EXPECT_EQ(right.count, 6);  // X 6..11
  EXPECT_TRUE(right.changed);
  EXPECT_EQ(gfx_get_position(*r.m).a, 12);
  gfx_set_position(*r.m, right.start);
  ScanResult left = gfx_scan_left(*r.m);
  EXPECT_EQ(left.count, 2);  // X 5, 4
  EXPECT_EQ(gfx_get_position(*r.m).a, 4);
  EXPECT_EQ(r.vram(7 * 128 + 2), 0x22);  // X 4, 5
  EXPECT_EQ(r.vram(7 * 128 + 5), 0x22);  // X 10, 11
  EXPECT_EQ(r.vram(7 * 128 + 6), 0x40);  // X 12 the border
  gfx_map_point(*r.m, 3, 7);
  EXPECT_EQ(gfx_scan_right(*r.m, 0).count, 0);
  EXPECT_EQ(gfx_get_position(*r.m).a, 3);
}

TEST(DisplayProcessor, FillRunIsOneLineCommand) {
  ProcessorRig r(13);
  set_graphics_attribute(*r.m, 77);
  gfx_map_point(*r.m, 10, 1);
  gfx_fill_run(*r.m, 3);
  EXPECT_EQ(r.vram(256 + 9), 0);
  EXPECT_EQ(r.vram(256 + 10), 77);
  EXPECT_EQ(r.vram(256 + 12), 77);
  EXPECT_EQ(r.vram(256 + 13), 0);
}

}  // namespace
}  // namespace tarvic::machine

namespace tarvic::machine {
namespace {

// The front ends read the shown picture back from the devices alone.
TEST(ScreenRead, ReadsTheShownPictureInEveryGraphicsMode) {
  for (uint8_t mode : {4, 6, 9, 11, 13}) {
    DisplayRig r;
    uint8_t width = mode == 6 || mode == 11 ? 80 : 40;
    r.screen->change_mode(mode, width, false);
    r.screen->scr_write_char(2, width, 'Q');
    EXPECT_TRUE(screen_shows_graphics(*r.hw));
    EXPECT_EQ(screen_columns(*r.hw), width) << int{mode};
    EXPECT_EQ(read_screen_char(*r.hw, 1, static_cast<uint8_t>(width - 1)), 'Q') << int{mode};
    EXPECT_EQ(read_screen_char(*r.hw, 1, 0), 0) << int{mode};
  }
  DisplayRig text;
  text.screen->scr_write_char(3, 4, 'T');
  EXPECT_FALSE(screen_shows_graphics(*text.hw));
  EXPECT_EQ(read_screen_char(*text.hw, 2, 3), 'T');
}

}  // namespace
}  // namespace tarvic::machine

namespace tarvic::machine {
namespace {

// With the machine's own fonts every character reads back as the first character drawn the
// same way (the blank pictures all read back as 0), in both kinds of mode.
TEST(ScreenRead, EveryCharacterOfTheRealFontsReadsBack) {
  for (uint8_t mode : {4, 9}) {
    auto hw = test::virtual_machine();
    MachineLayer m(*hw);
    TextScreen screen(m);
    screen.change_mode(mode, 40, false);
    std::span<const uint8_t, kFontBytes> font = mode == 4 ? font8() : font6();
    for (int c = 0; c < 256; ++c) {
      int first = 0;
      while (
          !std::equal(font.begin() + first * 8, font.begin() + first * 8 + 8, font.begin() + c * 8))
        ++first;
      screen.scr_write_char(5, 5, static_cast<uint8_t>(c));
      ASSERT_EQ(screen.scr_read_char(5, 5, true), first) << c << " in " << int{mode};
    }
  }
}

}  // namespace
}  // namespace tarvic::machine

namespace tarvic::machine {
namespace {

TEST(DisplayLife, TheEndOfTheProgramSetsTheStartUpModeAgain) {
  DisplayRig r;
  bool looked = false;
  r.hw->last_picture = [&] { looked = r.hw->sound_generator.port_a() == 2; };
  r.screen->change_mode(13, 40, false);
  r.screen->scr_end(5);
  EXPECT_TRUE(looked);  // the front end saw the program's own picture
  EXPECT_EQ(r.screen->video_mode(), 3);
  EXPECT_EQ(r.hw->memory.byte(platform::bda::kVideoMode), 3);
  EXPECT_EQ(r.hw->sound_generator.port_a(), 3);
  EXPECT_EQ(r.screen->scr_width(), 80);
}

TEST(DisplayLife, ASpoolerInDisplayMemoryIsFoundAtStartUp) {
  DisplayRig r;
  EXPECT_FALSE(r.m->display.spooler);
  auto& v = r.hw->vdp.memory();
  v[0x18] = 0x00;  // offset 0x0600, segment 0x0070: linear 0x0D00
  v[0x19] = 0x06;
  v[0x1A] = 0x70;
  v[0x1B] = 0x00;
  for (int i = 0; i < 5; ++i) r.hw->memory.set_byte(0x0D00u + i, static_cast<uint8_t>("SPOOL"[i]));
  display_start(*r.m);
  EXPECT_TRUE(r.m->display.spooler);
}

}  // namespace
}  // namespace tarvic::machine
