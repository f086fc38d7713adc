// What each mode shows, as a person sees it: the picture tarvic leaves, compared with a golden
// PNG pixel for pixel (tests/pictures/golden_picture.h; TARVIC_UPDATE_GOLDENS=1 rewrites
// them). Every case ends with SYSTEM inside its program, so the picture is the program's own,
// with the cursor where the program left it.
#include <gtest/gtest.h>

#include "pictures/golden_picture.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

// All sixteen foregrounds on the eight backgrounds, the blinking foregrounds 16-31, the
// border, and the cursor shown (LOCATE's third argument) at row 23, column 5.
const char kTextPattern[] =
    "10 KEY OFF:CLS\n"
    "20 FOR B=0 TO 7:FOR F=0 TO 15:COLOR F,B:PRINT CHR$(65+F);:NEXT:COLOR 7,0:PRINT:NEXT\n"
    "30 FOR F=16 TO 31:COLOR F,1:PRINT CHR$(33+F);:NEXT:COLOR 7,0:PRINT\n"
    "40 FOR C=176 TO 223:PRINT CHR$(C);:NEXT:PRINT\n"
    "50 PRINT \"Box: \";CHR$(218);CHR$(196);CHR$(191);\" \";CHR$(1);CHR$(2);CHR$(3);CHR$(4)\n"
    "60 COLOR 15,0,4:PRINT \"tarvic\":COLOR 7,0\n"
    "70 LOCATE 23,5,1:SYSTEM\n"
    "RUN\n";

struct Named {
  const char* name;
  std::string input;
  friend void PrintTo(const Named& n, std::ostream* os) { *os << n.name; }
};

// A graphics mode's test pattern: its colours as boxes from left to right (each outlined in
// the largest colour), a circle, and text in the top row.
std::string graphics_pattern(const std::string& set_up, int colours, int width,
                             const std::string& title) {
  const int box = width / colours;
  return "10 " + set_up + ":CLS\n" + "20 FOR C=0 TO " + std::to_string(colours - 1) + ":X=C*" +
         std::to_string(box) + ":LINE (X,40)-(X+" + std::to_string(box - 2) +
         ",120),C,BF:LINE (X,40)-(X+" + std::to_string(box - 2) + ",120)," +
         std::to_string(colours - 1) + ",B:NEXT\n" + "30 CIRCLE (" + std::to_string(width / 2) +
         ",160),30," + std::to_string(colours - 1) + "\n" + "40 LOCATE 1,1:PRINT \"" + title +
         "\"\n" + "50 SYSTEM\nRUN\n";
}

// SCREEN 5: the 256 colours as a 16 x 16 grid under the text.
const char kScreen5Pattern[] =
    "10 SCREEN 5:CLS\n"
    "20 FOR C=0 TO 255:X=(C MOD 16)*16:Y=40+(C\\16)*10:LINE (X,Y)-(X+15,Y+9),C,BF:NEXT\n"
    "30 LOCATE 1,1:PRINT \"SCREEN 5: 256 colours\"\n"
    "40 SYSTEM\nRUN\n";

const Named kCases[] = {
    {"text80", kTextPattern},
    {"text40", std::string("WIDTH 40\n") + kTextPattern},
    {"screen1_palette0", graphics_pattern("SCREEN 1:COLOR 0,0", 4, 320, "SCREEN 1, palette 0")},
    {"screen1_palette1", graphics_pattern("SCREEN 1:COLOR 1,1", 4, 320, "SCREEN 1, palette 1")},
    // SCREEN 1,1 a second time turns the colour burst off (mode 5).
    {"screen1_burst_off", graphics_pattern("SCREEN 1,1:SCREEN 1,1", 4, 320, "SCREEN 1, burst off")},
    {"screen2", graphics_pattern("SCREEN 2", 2, 640, "SCREEN 2: 640 x 200, two colours")},
    // COLOR 1: the backdrop (blue) shows around the picture and behind colour 0.
    {"screen3", graphics_pattern("SCREEN 3:COLOR 1", 16, 256, "SCREEN 3: 16 colours")},
    {"screen4", graphics_pattern("SCREEN 4", 16, 512, "SCREEN 4: 512 x 212, 16 colours")},
    {"screen5", kScreen5Pattern},
};

class GoldenPictures : public ::testing::TestWithParam<Named> {};

TEST_P(GoldenPictures, MatchesItsGolden) {
  const Named& n = GetParam();
  const std::string folder = source_dir() + "/tests/frontend/goldens";
  EXPECT_EQ(check_golden_picture(GoldenCase{n.name, n.input, {}}, folder), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenPictures, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvic::test
