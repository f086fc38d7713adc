// LIST and LLIST beyond what a transcript shows: the protected program, the printer's bytes,
// and references in pointer form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/statement_loop.h"
#include "editing_test_fixture.h"
#include "screen_keys.h"
#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

using List = EditingTest;

TEST_F(List, ProtectedProgramIsNotListed) {
  store("10 END");
  in().ProtectedProgram = true;
  EXPECT_EQ(run("LIST"), 5);
  EXPECT_EQ(run("LLIST 10"), 5);
  EXPECT_EQ(run("LIST 10 X"), 2);  // the range is read first
}

TEST_F(List, RunAtALineLeavesItsReferenceAsAPointer) {
  store("10 RUN 20");
  store("20 END");
  uint16_t line10 = in().ProgramStart, line20 = in().ws.word(line10);
  ASSERT_EQ(run("RUN"), 0);
  run_statements(in(), in().TextPtr);
  // 10 RUN 20: the RUN token, the blank, then the reference.
  EXPECT_EQ(in().ws.byte(line10 + 6), cst::LinePointer);
  EXPECT_EQ(in().ws.word(line10 + 7), line20 - 1);
  EXPECT_EQ(in().PointerFlag, 1);
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(Llist, WritesTheListingToThePrinter) {
  fs::path dir = fs::temp_directory_path() / ("tarvic_llist_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ProcessResult r = run_process(
      {tarvic_binary()}, "10 PRINT \"A\"\n0END\n20\tEND\nLLIST\nLLIST 10-10\n", 20, dir.string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Ok\n10 PRINT \"A\"\n0END\n20\tEND\nLLIST\nOk\nLLIST 10-10\nOk\n");
  EXPECT_EQ(slurp(dir / "tarvic.prn"), "0END\r\n10 PRINT \"A\"\r\n20\tEND\r\n10 PRINT \"A\"\r\n");
  fs::remove_all(dir);
}

TEST(ListOnTheScreen, ListedLinesEraseTheOldTextTheyWriteOver) {
  // Rows of X, then LIST typed over the first of them: each listed line ends where its own
  // text ends.
  std::vector<std::string> rows = screen_after_keys(
      "NEW\n10 END\n20 PRINT 1\nCLS\nFOR I=1 TO 4:PRINT STRING$(70,\"X\"):NEXT\n"
      "{UP}{UP}{UP}{UP}{UP}LIST{CTRL-END}\n");
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[2], "LIST");
  EXPECT_EQ(rows[3], "10 END");
  EXPECT_EQ(rows[4], "20 PRINT 1");
  EXPECT_EQ(rows[5], std::string("Ok") + std::string(68, 'X'));  // the prompt erases nothing
}

}  // namespace
}  // namespace tarvic::test
