// What the graphics statements draw, as a person sees it: each case is a few lines of BASIC run
// in the graphics modes where it differs, and the picture tarvic leaves is compared pixel for
// pixel with tests/graphics/goldens/<case>_screen<mode>.png (TARVIC_UPDATE_GOLDENS=1 writes the
// pictures got as the new goldens; look at each before committing it). docs/graphics.md shows
// them with the BASIC that made them.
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

struct Case {
  std::string name, input;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Drawing& d : kDrawings) {
    for (int mode : d.modes) {
      std::string program =
          "10 SCREEN " + std::to_string(mode) + ":KEY OFF\n" + d.lines + "90 SYSTEM\nRUN\n";
      all.push_back(Case{std::string(d.name) + "_screen" + std::to_string(mode), program});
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

INSTANTIATE_TEST_SUITE_P(Graphics, GoldenDrawings, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvic::test
