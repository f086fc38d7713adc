// What the graphics statements draw, as a person sees it: each case is a few lines of BASIC run
// in the graphics modes where it differs, and the picture tarvic leaves is compared pixel for
// pixel with tests/graphics/goldens/<case>_screen<mode>.png (TARVIC_UPDATE_GOLDENS=1 writes the
// pictures got as the new goldens; look at each before committing it). docs/graphics.md shows
// them with the BASIC that made them. The DRAW cases' goldens are draw_<case>_screen<mode>.png.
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
  std::vector<int> modes;
};

const Drawing kDrawings[] = {
    {"view",
     "20 VIEW (20,20)-(119,99),,1:PSET (0,0),2:LINE (0,0)-(99,79),3:CIRCLE (50,40),30,2\n"
     "30 VIEW SCREEN (140,20)-(239,99),,1:PSET (0,0),2:PSET (140,20),2:LINE (0,0)-(239,99),3\n"
     "40 CIRCLE (190,60),30,2\n",
     {1, 2, 3}},
    {"window",
     "20 WINDOW (0,0)-(100,100):LINE (0,0)-(50,50),1:LINE (0,0)-(100,0),2:CIRCLE (75,25),10,3\n"
     "30 WINDOW SCREEN (0,0)-(100,100):LINE (0,0)-(50,50),2:CIRCLE (75,25),10,1\n",
     {1, 2, 3}},
    {"line_style",
     "20 LINE (0,10)-(100,10),,,&HAAAA:LINE (0,20)-(100,20),2,,&HF0F0\n"
     "30 LINE (0,30)-(100,80),3,,&HFF00:LINE (120,10)-(220,80),1,B,&HCCCC\n"
     "40 LINE (0,90)-(100,180),2:LINE (0,180)-(100,90),1:LINE (150,90)-(160,180),3\n",
     {1, 2, 3}},
    {"boxes",
     "20 LINE (10,10)-(60,40),1,B:LINE (70,10)-(120,40),2,BF:LINE (130,40)-(180,10),3,B\n"
     "30 VIEW (150,60)-(250,150),,3:LINE (-50,-50)-(50,50),2,BF:LINE (60,60)-(500,500),1,BF\n",
     {1, 2, 3}},
    {"circles",
     "20 CIRCLE (40,40),0:CIRCLE (40,40),30,1,,,.5:CIRCLE (120,50),30,2,,,2\n"
     "30 CIRCLE (200,50),30,3,0,3.14159:CIRCLE (60,140),40,1,-.0001,-3.14159\n"
     "40 CIRCLE (170,140),40,2,4.712389,1.570796:CIRCLE (240,140),40,3\n",
     {1, 2, 3}},
    {"paint",
     "20 CIRCLE (50,50),40,3:PAINT (50,50),2,3:CIRCLE (150,50),40,3:PAINT (150,50),CHR$(&H5A),3\n"
     "30 LINE (10,110)-(110,190),3,B:PAINT "
     "(60,150),CHR$(&H55)+CHR$(0)+CHR$(&HAA)+CHR$(0),3,CHR$(0)\n"
     "40 LINE (130,110)-(230,190),1,B:PAINT (180,150),1,1:PAINT (180,150),2,1\n",
     {1, 2, 3}},
    {"get_put",
     "20 DIM A%(900):CIRCLE (20,20),15,1:LINE (5,5)-(35,35),2:LINE (5,35)-(35,5),3\n"
     "30 GET (0,0)-(40,40),A%:PUT (60,0),A%,PSET:PUT (120,0),A%:PUT (140,10),A%\n"
     "40 LINE (0,60)-(200,100),2,BF:PUT (20,60),A%:PUT (80,60),A%:PUT (80,60),A%\n"
     "50 PUT (140,60),A%,AND:PUT (180,50),A%,OR:PUT (0,120),A%,PRESET\n"
     "60 WINDOW (0,0)-(255,199):GET (0,159)-(40,199),A%:PUT (200,40),A%,PSET\n",
     {1, 2, 3}},
    {"colours",
     "20 FOR C=0 TO 255:X=(C MOD 16)*16:Y=(C\\16)*13:LINE (X,Y)-STEP(14,11),C,BF:NEXT\n"
     "30 CIRCLE (128,106),60,200:PAINT (128,106),CHR$(100)+CHR$(150),200\n",
     {3, 5}},
};

// What DRAW draws, in SCREEN 1 and SCREEN 3 (goldens draw_<case>_screen<mode>.png).
const Drawing kDrawCommands[] = {
    // A 10-pixel square back at its start; BM moves unseen; NU draws up and stays; S8 doubles
    // and S2 halves a move of 10; lower case and blanks read as the upper case commands.
    {"moves",
     "20 DRAW \"BM20,20U10R10D10L10\":DRAW \"BM60,30NU20R10\"\n"
     "30 DRAW \"BM90,30S8U10S4R5S2D10\":DRAW \"s4 bm 120 , 30 e 10 f 10 g 10 h 10\"\n",
     {1, 3}},
    // A1 turns 90 degrees counter-clockwise: U goes left; TA-90 and TA270 are the same turn;
    // under TA30 the sub-pixel fractions carry from move to move.
    {"angles",
     "20 DRAW \"BM40,60A1U20A0U20\":DRAW \"BM90,60TA-90U20\":DRAW \"BM90,80TA270U20TA0\"\n"
     "30 DRAW \"BM150,80TA30\":FOR I=1 TO 12:DRAW \"R3U1\":NEXT:DRAW \"TA0M150,100\"\n",
     {1, 3}},
    // U=I; takes the variable's value; X runs a string variable; a VARPTR$ form does too.
    {"variables",
     "20 I=25:S$=\"R10D10L10U10\":DRAW \"BM20,20U=I;R=I;XS$;\"\n"
     "30 DRAW \"BM80,40X\"+VARPTR$(S$):DRAW \"BM110,40C2\":DRAW \"U15R15\"\n",
     {1, 3}},
    // Inside a viewport M+10,-5 moves relative to the pen, M10,5 goes to the absolute point
    // (10,5) (the line to it clipped at the viewport's edge).
    {"viewport",
     "20 VIEW (60,40)-(220,160),,1:DRAW \"BM100,100M+10,-5M+40,20\":DRAW \"BM120,120M10,5\"\n",
     {1, 3}},
    // P paints from the pen up to a border colour.
    {"paint",
     "20 DRAW \"C3BM30,30R40D30L40U30BM+5,5P2,3\":DRAW \"C1BM90,30E20F20G20H20BR10P3,1\"\n",
     {1, 3}},
};

struct Case {
  std::string name, input;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Each drawing in each of its modes, named <prefix><drawing>_screen<mode>.
template <size_t N>
std::vector<Case> cases(const Drawing (&drawings)[N], const std::string& prefix) {
  std::vector<Case> all;
  for (const Drawing& d : drawings) {
    for (int mode : d.modes) {
      std::string program =
          "10 SCREEN " + std::to_string(mode) + ":KEY OFF\n" + d.lines + "90 SYSTEM\nRUN\n";
      all.push_back(Case{prefix + d.name + "_screen" + std::to_string(mode), program});
    }
  }
  return all;
}

class GoldenDrawings : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenDrawings, MatchesItsGolden) {
  const Case& c = GetParam();
  const std::string folder = source_dir() + "/tests/graphics/goldens";
  EXPECT_EQ(check_golden_picture(GoldenCase{c.name, c.input, {}}, folder), "");
}

INSTANTIATE_TEST_SUITE_P(Graphics, GoldenDrawings, ::testing::ValuesIn(cases(kDrawings, "")),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Draw, GoldenDrawings, ::testing::ValuesIn(cases(kDrawCommands, "draw_")),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvic::test
