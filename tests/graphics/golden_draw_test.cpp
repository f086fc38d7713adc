// What DRAW draws, as a person sees it: each case runs a few lines of BASIC in SCREEN 1 and
// SCREEN 3, and the picture is compared pixel for pixel with
// tests/graphics/goldens/draw_<case>_screen<mode>.png (TARVIC_UPDATE_GOLDENS=1 writes the
// pictures got as the new goldens; look at each before committing it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/golden_picture.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

struct Drawing {
  const char* name;
  const char* lines;  // program lines 20..80; SCREEN, KEY OFF and SYSTEM are added
};

const Drawing kDrawings[] = {
    // A 10-pixel square back at its start; BM moves unseen; NU draws up and stays; S8 doubles
    // and S2 halves a move of 10; lower case and blanks read as the upper case commands.
    {"moves",
     "20 DRAW \"BM20,20U10R10D10L10\":DRAW \"BM60,30NU20R10\"\n"
     "30 DRAW \"BM90,30S8U10S4R5S2D10\":DRAW \"s4 bm 120 , 30 e 10 f 10 g 10 h 10\"\n"},
    // A1 turns 90 degrees counter-clockwise: U goes left; TA-90 and TA270 are the same turn;
    // under TA30 the sub-pixel fractions carry from move to move.
    {"angles",
     "20 DRAW \"BM40,60A1U20A0U20\":DRAW \"BM90,60TA-90U20\":DRAW \"BM90,80TA270U20TA0\"\n"
     "30 DRAW \"BM150,80TA30\":FOR I=1 TO 12:DRAW \"R3U1\":NEXT:DRAW \"TA0M150,100\"\n"},
    // U=I; takes the variable's value; X runs a string variable; a VARPTR$ form does too.
    {"variables",
     "20 I=25:S$=\"R10D10L10U10\":DRAW \"BM20,20U=I;R=I;XS$;\"\n"
     "30 DRAW \"BM80,40X\"+VARPTR$(S$):DRAW \"BM110,40C2\":DRAW \"U15R15\"\n"},
    // Inside a viewport M+10,-5 moves relative to the pen, M10,5 goes to the absolute point
    // (10,5) (the line to it clipped at the viewport's edge).
    {"viewport",
     "20 VIEW (60,40)-(220,160),,1:DRAW \"BM100,100M+10,-5M+40,20\":DRAW \"BM120,120M10,5\"\n"},
    // P paints from the pen up to a border colour.
    {"paint",
     "20 DRAW \"C3BM30,30R40D30L40U30BM+5,5P2,3\":DRAW \"C1BM90,30E20F20G20H20BR10P3,1\"\n"},
};

struct Case {
  std::string name, input;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Drawing& d : kDrawings) {
    for (int mode : {1, 3}) {
      std::string program =
          "10 SCREEN " + std::to_string(mode) + ":KEY OFF\n" + d.lines + "90 SYSTEM\nRUN\n";
      all.push_back(
          Case{"draw_" + std::string(d.name) + "_screen" + std::to_string(mode), program});
    }
  }
  return all;
}

class GoldenDraw : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenDraw, MatchesItsGolden) {
  const Case& c = GetParam();
  const std::string folder = source_dir() + "/tests/graphics/goldens";
  EXPECT_EQ(check_golden_picture(GoldenCase{c.name, c.input, {}}, folder), "");
}

INSTANTIATE_TEST_SUITE_P(Draw, GoldenDraw, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvic::test
