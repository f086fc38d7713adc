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

const Named kCases[] = {
    {"text80", kTextPattern},
    {"text40", std::string("WIDTH 40\n") + kTextPattern},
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
