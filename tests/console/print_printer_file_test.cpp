// LPRINT through the whole interpreter: what reaches the printer's host file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_paths.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class LprintFile : public ::testing::Test {
 protected:
  LprintFile() {
    dir_ = fs::temp_directory_path() /
           ("tarvic_lprint_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  ~LprintFile() override { fs::remove_all(dir_); }

  // Runs the typed lines; returns the printer file's contents.
  std::string run(const std::string& typed) {
    { std::ofstream(dir_ / "in.txt", std::ios::binary) << typed; }
    std::string cmd = "cd '" + dir_.string() + "' && '" + test::tarvic_binary() +
                      "' < in.txt > out.txt 2> err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(dir_ / "err.txt");
    return slurp(dir_ / "tarvic.prn");
  }

  fs::path dir_;
};

TEST_F(LprintFile, LinesEndWithCarriageReturnLineFeed) {
  EXPECT_EQ(run("LPRINT \"AB\";1\n"), "AB 1 \r\n");
}

TEST_F(LprintFile, LongLineBreaksAtTheWidth) {
  std::string text(100, 'x');
  EXPECT_EQ(run("LPRINT \"" + text + "\"\n"),
            std::string(80, 'x') + "\r\n" + std::string(20, 'x') + "\r\n");
}

TEST_F(LprintFile, LineThatFillsTheWidthIsFollowedByTwoNewlines) {
  std::string text(80, 'x');
  EXPECT_EQ(run("LPRINT \"" + text + "\"\n"), text + "\r\n\r\n");
}

TEST_F(LprintFile, CommaFromTheLastZoneStartsANewLine) {
  // Width 80: zones start at 0, 14, 28, 42 and 56; from column 56 on a comma ends the line.
  EXPECT_EQ(run("LPRINT 1,2,3,4,5,6\n"),
            " 1            "
            " 2            "
            " 3            "
            " 4            "
            " 5 \r\n"
            " 6 \r\n");
}

TEST_F(LprintFile, StartedLineIsEndedBeforeThePrompt) {
  EXPECT_EQ(run("LPRINT \"A\";\nPRINT 1\n"), "A\r\n");
}

TEST_F(LprintFile, UsingWritesTheFormattedText) {
  EXPECT_EQ(run("LPRINT USING \"##.#\";1.25;-3\n"), " 1.3-3.0\r\n");
}

TEST_F(LprintFile, NothingPrintedLeavesNoFile) {
  run("PRINT 1\n");
  EXPECT_FALSE(fs::exists(dir_ / "tarvic.prn"));
}

}  // namespace
}  // namespace tarvic
