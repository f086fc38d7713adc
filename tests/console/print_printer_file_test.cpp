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

  // Runs the typed lines (with host options before them); returns the printer file's contents.
  std::string run(const std::string& typed, const std::string& options = "") {
    { std::ofstream(dir_ / "in.txt", std::ios::binary) << typed; }
    std::string cmd = "cd '" + dir_.string() + "' && '" + test::tarvic_binary() + "' " + options +
                      " < in.txt > out.txt 2> err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(dir_ / "err.txt");
    return slurp(dir_ / "tarvic.prn");
  }
  std::string screen() const { return slurp(dir_ / "out.txt"); }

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

TEST_F(LprintFile, WidthLprint255EndsNoLine) {
  std::string text(100, 'x');
  EXPECT_EQ(run("WIDTH LPRINT 255\nLPRINT \"" + text + "\"\n"), text + "\r\n");
}

// Printers 2 and 3 print on the standard printer unless they are routed elsewhere.
TEST_F(LprintFile, SecondPrinterSharesTheStandardOneUnlessRouted) {
  const std::string prog =
      "OPEN \"LPT2:\" FOR OUTPUT AS #1:PRINT #1,\"TWO\":CLOSE\nLPRINT \"ONE\"\n";
  EXPECT_EQ(run(prog), "TWO\r\nONE\r\n");
  fs::remove(dir_ / "tarvic.prn");
  EXPECT_EQ(run(prog, "--lpt2 two.prn"), "ONE\r\n");
  EXPECT_EQ(slurp(dir_ / "two.prn"), "TWO\r\n");
}

TEST_F(LprintFile, PipeToACommandGetsTheExactBytes) {
  run("LPRINT \"A\";CHR$(200);\"B\":LPRINT 1\n", "--printer '|cat > piped.txt'");
  EXPECT_EQ(slurp(dir_ / "piped.txt"),
            "A\xC8"
            "B\r\n 1 \r\n");
  EXPECT_FALSE(fs::exists(dir_ / "tarvic.prn"));
}

// Each direct statement that prints is one job: the command runs once per job.
TEST_F(LprintFile, EveryJobStartsTheCommandAgain) {
  run("LPRINT \"A\"\nLPRINT \"B\"\n", "--printer '|cat >> jobs.txt; echo END >> jobs.txt'");
  EXPECT_EQ(slurp(dir_ / "jobs.txt"), "A\r\nEND\nB\r\nEND\n");
}

// The printer's status becomes the error: a target that cannot be opened is unavailable, one
// that refuses the bytes is a device I/O error.
TEST_F(LprintFile, FailingPrinterGivesItsError) {
  struct Case {
    std::string options, message;
  } cases[] = {
      {"--printer no/such/dir/p.prn", "Device Unavailable"},
      {"--printer /dev/full", "Device I/O Error"},
      {"--printer '|exit 0'", "Device I/O Error"},
  };
  // More than a pipe holds, so that a command that has gone is seen whatever the timing.
  std::string many = "FOR I=1 TO 1500:LPRINT STRING$(200,\"x\"):NEXT\n";
  for (const Case& c : cases) {
    run(many, c.options);
    EXPECT_NE(screen().find(c.message), std::string::npos) << c.options << ": " << screen();
  }
}

}  // namespace
}  // namespace tarvic
