// --dump-screen in the graphics modes: the text a program printed, read back from the picture
// cell by cell; a cell whose pixels match no glyph is a blank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

std::vector<std::string> dump_lines(const std::string& input) {
  const auto dir = std::filesystem::temp_directory_path() / "tarvic_dump_graphics";
  std::filesystem::create_directories(dir);
  const std::string dump = (dir / "screen.txt").string();
  ProcessResult r =
      run_process({tarvic_binary(), "--display", "none", "--dump-screen", dump}, input, 20);
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream f(dump);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  return lines;
}

TEST(ScreenDumpGraphics, PrintedTextReadsBackInEveryGraphicsMode) {
  for (int mode : {1, 2, 3, 4, 5}) {
    // A point at (50, 50) spoils row 7's cell there: it matches no glyph.
    const auto lines = dump_lines("SCREEN " + std::to_string(mode) +
                                  ":KEY OFF:CLS:LOCATE 5,3:PRINT \"HI, 1+1=\";1+1;:PSET (50,50)\n");
    ASSERT_EQ(lines.size(), 25u) << "SCREEN " << mode;
    EXPECT_EQ(lines[4], "  HI, 1+1= 2") << "SCREEN " << mode;
    EXPECT_EQ(lines[6], "") << "SCREEN " << mode;
  }
}

}  // namespace
}  // namespace tarvic::test
