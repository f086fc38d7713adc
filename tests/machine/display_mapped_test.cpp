// The adapter's memory-mapped graphics modes: the mode set on the ports and in the BIOS data
// area, the graphics primitives on the bytes of B800, text drawn into pixels and read back.
#include <gtest/gtest.h>

#include "machine/cga_text.h"
#include "machine/display_test_support.h"
#include "machine/gfx_ops.h"

namespace tarvic::machine {
namespace {

using test::DisplayRig;
using test::PortRecorder;
namespace bda = platform::bda;

TEST(DisplayMapped, ModeSetWritesTheCrtcTheModeControlAndTheDataArea) {
  DisplayRig r;
  PortRecorder rec;
  r.hw->ports.attach(0x3C8, 0x3C9, rec);
  r.hw->ports.attach(0x3D4, 0x3D9, rec);
  r.screen->change_mode(4, 40, false);
  EXPECT_EQ(r.hw->memory.byte(bda::kVideoMode), 4);
  EXPECT_EQ(r.hw->memory.word(bda::kColumns), 40);
  EXPECT_EQ(r.hw->memory.word(bda::kPageLength), 0x4000);
  EXPECT_EQ(r.hw->memory.byte(bda::kModeControl), 0x2A);
  EXPECT_EQ(r.hw->memory.byte(bda::kPalette), 0x30);
  // The picture is off while the CRTC is loaded, then the mode's value.
  EXPECT_EQ(rec.values(0x3D8), (std::vector<uint8_t>{0x00, 0x2A}));
  std::vector<uint8_t> data = rec.values(0x3D5);
  ASSERT_EQ(data.size(), 16u);
  EXPECT_EQ(data[0], 0x38);
  EXPECT_EQ(data[4], 0x7F);
  EXPECT_EQ(data[6], 0x64);
  EXPECT_EQ(rec.values(0x3D9), (std::vector<uint8_t>{0x30}));
  // Port A: the adapter's picture, line 1 = 1.
  EXPECT_EQ(rec.values(0x3C8).back(), 14);
  EXPECT_EQ(rec.values(0x3C9).back(), 3);
  EXPECT_EQ(gfx_bits_per_pixel(*r.m), 2);
  EXPECT_TRUE(is_graphics_mode(*r.m));
}

TEST(DisplayMapped, ModeSixSelectsColour0x3FAnd640Pixels) {
  DisplayRig r;
  r.screen->change_mode(6, 80, false);
  EXPECT_EQ(r.hw->memory.byte(bda::kPalette), 0x3F);
  EXPECT_EQ(r.hw->memory.byte(bda::kModeControl), 0x1E);
  EXPECT_EQ(gfx_extents(*r.m).x, 639);
  EXPECT_EQ(gfx_extents(*r.m).y, 199);
  EXPECT_EQ(gfx_aspect(*r.m).numerator, 107);
  EXPECT_EQ(gfx_aspect(*r.m).denominator, 614);
}

TEST(DisplayMapped, PointsLiveInTheTwoHalvesThroughTheMask) {
  DisplayRig r;
  r.screen->change_mode(4, 40, false);
  set_graphics_attribute(*r.m, 2);  // packed: 0xAA
  EXPECT_EQ(r.m->display.colour, 0xAA);
  gfx_map_point(*r.m, 0, 0);
  gfx_write_pixel(*r.m);
  EXPECT_EQ(r.cga(0), 0x80);
  gfx_map_point(*r.m, 5, 1);  // odd line: the second half; pixel 5 is byte 1, second pair
  gfx_write_pixel(*r.m);
  EXPECT_EQ(r.cga(0x2001), 0x20);
  EXPECT_EQ(gfx_read_pixel(*r.m), 2);
  gfx_step_down(*r.m);  // line 2: back in the first half, one line further
  EXPECT_EQ(gfx_get_position(*r.m).a, 80 + 1);
  gfx_step_up(*r.m);
  gfx_step_up(*r.m);
  EXPECT_EQ(gfx_get_position(*r.m).a, 1);
  gfx_map_point(*r.m, 3, 0);
  gfx_step_right(*r.m);  // the mask wraps into the next byte
  EXPECT_EQ(gfx_get_position(*r.m).a, 1);
  EXPECT_EQ(gfx_get_position(*r.m).b, 0xC0);
  gfx_step_left(*r.m);
  EXPECT_EQ(gfx_get_position(*r.m).a, 0);
  EXPECT_EQ(gfx_get_position(*r.m).b, 0x03);
}

TEST(DisplayMapped, ColoursAboveTheLargestAreReducedThenPacked) {
  DisplayRig r;
  r.screen->change_mode(6, 80, false);
  EXPECT_EQ(graphics_attribute(*r.m, 7), 0xFF);
  EXPECT_EQ(graphics_attribute(*r.m, 0), 0x00);
  r.screen->change_mode(4, 40, false);
  EXPECT_EQ(graphics_attribute(*r.m, 9), 0xFF);
  EXPECT_EQ(graphics_attribute(*r.m, 1), 0x55);
}

TEST(DisplayMapped, ClippedStepsStopAtTheClipRows) {
  DisplayRig r;
  r.screen->change_mode(4, 40, false);
  gfx_set_clip(*r.m, 10, 20, 5, 6);
  gfx_map_point(*r.m, 12, 5);
  EXPECT_FALSE(gfx_step_up_clipped(*r.m));
  EXPECT_TRUE(gfx_step_down_clipped(*r.m));
  EXPECT_FALSE(gfx_step_down_clipped(*r.m));
}

TEST(DisplayMapped, FillRunPaintsRightwardsAndLeavesTheCursor) {
  DisplayRig r;
  r.screen->change_mode(6, 80, false);
  set_graphics_attribute(*r.m, 1);
  gfx_map_point(*r.m, 6, 0);
  gfx_fill_run(*r.m, 12);
  EXPECT_EQ(r.cga(0), 0x03);
  EXPECT_EQ(r.cga(1), 0xFF);
  EXPECT_EQ(r.cga(2), 0xC0);  // X 16, 17
  EXPECT_EQ(r.cga(3), 0x00);
  EXPECT_EQ(gfx_get_position(*r.m).a, 0);
  EXPECT_EQ(gfx_get_position(*r.m).b, 0x02);
}

// A row with border pixels at X 3 and X 12 in SCREEN 2.
struct ScanRow : DisplayRig {
  ScanRow() {
    screen->change_mode(6, 80, false);
    set_graphics_attribute(*m, 1);
    for (int16_t x : {3, 12}) {
      gfx_map_point(*m, x, 0);
      gfx_write_pixel(*m);
    }
    gfx_set_border_colour(*m, 1);
    gfx_set_clip(*m, 0, 639, 0, 199);
  }
};

TEST(DisplayMapped, ScanRightPaintsToTheBorderAndStandsPastTheRun) {
  ScanRow r;
  gfx_map_point(*r.m, 5, 0);
  ScanResult s = gfx_scan_right(*r.m, 1);
  EXPECT_EQ(s.count, 7);  // X 5..11
  EXPECT_TRUE(s.changed);
  EXPECT_EQ(r.cga(0), 0x17);  // X 3 border, 5-7 painted
  EXPECT_EQ(r.cga(1), 0xF8);  // 8-11 painted, 12 the border
  EXPECT_EQ(gfx_get_position(*r.m).a, 1);
  EXPECT_EQ(gfx_get_position(*r.m).b, 0x08);  // X 12
  // Again: nothing changes.
  gfx_map_point(*r.m, 5, 0);
  EXPECT_FALSE(gfx_scan_right(*r.m, 1).changed);
}

TEST(DisplayMapped, ScanRightOnABorderPixelWithNoSkipLeftFindsNothing) {
  ScanRow r;
  for (uint16_t skip : {0, 1}) {
    gfx_map_point(*r.m, 3, 0);
    GfxPosition before = gfx_get_position(*r.m);
    EXPECT_EQ(gfx_scan_right(*r.m, skip).count, 0);
    EXPECT_EQ(gfx_get_position(*r.m).a, before.a);
    EXPECT_EQ(gfx_get_position(*r.m).b, before.b);
  }
  // With a skip count of 2 it passes the border pixel and paints from X 4.
  gfx_map_point(*r.m, 3, 0);
  ScanResult s = gfx_scan_right(*r.m, 2);
  EXPECT_EQ(s.count, 8);
  EXPECT_EQ(s.skip_left, 1);
}

TEST(DisplayMapped, ScanLeftStartsLeftOfTheCursorAndStopsAtTheBorderOrTheClip) {
  ScanRow r;
  gfx_map_point(*r.m, 8, 0);
  ScanResult s = gfx_scan_left(*r.m);
  EXPECT_EQ(s.count, 4);                      // X 7..4
  EXPECT_EQ(gfx_get_position(*r.m).b, 0x08);  // X 4
  EXPECT_EQ(r.cga(0), 0x1F);
  gfx_set_clip(*r.m, 2, 639, 0, 199);
  gfx_map_point(*r.m, 2, 0);
  EXPECT_EQ(gfx_scan_left(*r.m).count, 0);
}

TEST(DisplayMapped, BlockGetAndPutPackRowsOnByteBoundaries) {
  DisplayRig r;
  r.screen->change_mode(4, 40, false);
  set_graphics_attribute(*r.m, 3);
  gfx_map_point(*r.m, 1, 0);
  gfx_write_pixel(*r.m);
  BlockSize size = gfx_block_size(*r.m, 5, 2);
  EXPECT_EQ(size.row_bits, 10);
  EXPECT_EQ(size.bytes, 4);
  constexpr uint16_t kArray = 0x100;
  gfx_map_point(*r.m, 0, 0);
  gfx_block_begin(*r.m, kArray, size.row_bits, false, 0);
  for (int row = 0; row < 2; ++row) {
    GfxPosition p = gfx_get_position(*r.m);
    gfx_block_read_row(*r.m);
    gfx_set_position(*r.m, p);
    gfx_step_down(*r.m);
  }
  auto ws = [&](uint16_t o) { return r.hw->memory.byte(platform::Memory::linear(0x2000, o)); };
  EXPECT_EQ(ws(kArray), 0x30);
  EXPECT_EQ(ws(kArray + 2), 0x00);
  // PUT at (8, 10): XOR shows the pixel, XOR again removes it, PSET copies it.
  auto put = [&](uint8_t action) {
    gfx_map_point(*r.m, 8, 10);
    gfx_block_begin(*r.m, kArray, size.row_bits, true, action);
    gfx_block_write_row(*r.m);
    gfx_map_point(*r.m, 9, 10);
    return gfx_read_pixel(*r.m);
  };
  EXPECT_EQ(put(4), 3);
  EXPECT_EQ(put(4), 0);
  EXPECT_EQ(put(3), 3);
  EXPECT_EQ(put(2), 0);  // PRESET: the inverted block
  gfx_map_point(*r.m, 8, 10);
  EXPECT_EQ(gfx_read_pixel(*r.m), 3);
}

TEST(DisplayMapped, TextIsDrawnIntoPixelsAndReadsBack) {
  DisplayRig r;
  r.screen->change_mode(4, 40, false);
  r.screen->scr_write_char(1, 2, 'A');
  // 'A' = 0x41: row 1 holds 0x04 in the six left bits, drawn in colour 3 (7 reduced).
  EXPECT_EQ(r.cga(0x2000 + 2), 0x00);
  EXPECT_EQ(r.cga(0x2000 + 3), 0x30);
  EXPECT_EQ(r.screen->scr_read_char(1, 2), 'A');
  EXPECT_EQ(r.screen->scr_read_attr(1, 2), 3);
  EXPECT_EQ(r.screen->scr_read_char(1, 3, true), 0);
  EXPECT_EQ(r.screen->scr_read_char(1, 3), ' ');
}

TEST(DisplayMapped, ScrollMovesPixelRowsAndBlanksTheNewOnes) {
  DisplayRig r;
  r.screen->change_mode(6, 80, false);
  r.screen->scr_write_char(2, 1, 'B');
  r.screen->scr_move_cells(2, 1, 1, 1, 23, 80);
  EXPECT_EQ(r.screen->scr_read_char(1, 1), 'B');
  EXPECT_EQ(r.screen->scr_read_char(2, 1), ' ');
}

TEST(DisplayMapped, TheCursorIsDrawnByExclusiveOrAndRemovedBeforeDrawing) {
  DisplayRig r;
  r.screen->change_mode(6, 80, false);
  r.screen->scr_set_cursor(CursorKind::Normal, 1, 1);
  EXPECT_EQ(r.cga(0), 0xFF);
  EXPECT_EQ(r.cga(0x2000 + 3 * 80), 0xFF);
  r.screen->scr_set_cursor(CursorKind::Insert, 1, 2);
  EXPECT_EQ(r.cga(0), 0x00);
  EXPECT_EQ(r.cga(0x2000 + 2 * 80 + 1), 0xFF);  // line 5
  EXPECT_EQ(r.cga(0x2000 + 1), 0x00);           // line 1
  r.screen->scr_write_char(1, 2, 'A');
  EXPECT_EQ(r.screen->scr_read_char(1, 2), 'A');
  // The program cursor is never drawn in a graphics mode.
  r.screen->scr_set_cursor(CursorKind::Program, 1, 5);
  EXPECT_EQ(r.cga(0x2000 + 2 * 80 + 4), 0x00);
}

}  // namespace
}  // namespace tarvic::machine
