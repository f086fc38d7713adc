// The screen editor as a user meets it: tarvic run with keys from a script, nothing shown, and
// the screen dumped at the end. Each session starts with CLS, so the dump begins with its "Ok".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

struct Session {
  const char* name;
  std::string script;               // after "CLS" and its Enter
  std::vector<std::string> screen;  // the dump's first rows, trailing blanks trimmed
};

void PrintTo(const Session& s, std::ostream* os) {
  *os << s.name;
}

class EditorSession : public testing::TestWithParam<Session> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvic-editor-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::vector<std::string> run(const std::string& script) {
    { std::ofstream(dir_ / "keys.txt", std::ios::binary) << "CLS\n" << script; }
    test::ProcessResult r = test::run_process(
        {test::tarvic_binary(), "--display", "none", "--keys", (dir_ / "keys.txt").string(),
         "--dump-screen", (dir_ / "screen.txt").string()},
        "", 20, dir_.string());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir_ / "screen.txt", std::ios::binary);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  fs::path dir_;
  static inline int counter_ = 0;
};

TEST_P(EditorSession, ScreenShows) {
  const Session& s = GetParam();
  std::vector<std::string> rows = run(s.script);
  ASSERT_GE(rows.size(), s.screen.size()) << testing::PrintToString(rows);
  rows.resize(s.screen.size());
  EXPECT_EQ(rows, s.screen);
}

std::string name_of(const testing::TestParamInfo<Session>& info) {
  return info.param.name;
}

std::string times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

const std::string k72As(72, 'A');

// Typed tabs, soft keys, the cursor at a row's end, printed tabs.
const Session kKeySessions[] = {
    // Insert mode: blanks up to the next tab stop (column 17), not a cursor move.
    {"InsertModeTabWritesBlanksToTheNextStop",
     "PRINT \"A{INS}{TAB}B\"\n",
     {"Ok", "PRINT \"A        B\"", "A        B", "Ok"}},
    {"TabOutsideInsertModeMovesOverTheText",
     "PRINT \"ABCDEFGHIJKL\"" + times("{LEFT}", 20) + "{TAB}X\n",
     {"Ok", "PRINT \"AXCDEFGHIJKL\"", "AXCDEFGHIJKL", "Ok"}},
    {"F10DeliversItsText",
     "KEY 10,\"PRINT 42\"+CHR$(13)\n{F10}",
     {"Ok", "KEY 10,\"PRINT 42\"+CHR$(13)", "Ok", "PRINT 42", " 42", "Ok"}},
    // Right from the last column goes to the next row without joining the rows, so Enter
    // reads back the second row alone.
    {"RightAtTheLastColumnGoesToTheNextRow",
     "PRINT \"" + k72As + "{RIGHT}\"\n",
     {"Ok", "PRINT \"" + k72As, "\"", "Syntax error", "Ok"}},
    // A printed tab that CHR$ made last writes blanks over the row; any other moves over it.
    {"PrintedTabFromChrWritesBlanks",
     "PRINT \"ABCDEFGHIJ\":LOCATE CSRLIN-1,1:PRINT CHR$(9);\"X\"\n",
     {"Ok", "PRINT \"ABCDEFGHIJ\":LOCATE CSRLIN-1,1:PRINT CHR$(9);\"X\"", "        XJ", "Ok"}},
    {"PrintedTabAfterAnotherChrMoves",
     "T$=CHR$(9):A$=CHR$(65):PRINT \"ABCDEFGHIJ\":LOCATE CSRLIN-1,1:PRINT T$;\"X\"\n",
     {"Ok", "T$=CHR$(9):A$=CHR$(65):PRINT \"ABCDEFGHIJ\":LOCATE CSRLIN-1,1:PRINT T$;\"X\"",
      "ABCDEFGHXJ", "Ok"}},
};
INSTANTIATE_TEST_SUITE_P(Keys, EditorSession, testing::ValuesIn(kKeySessions), name_of);

// A SCRN: file narrower than the screen: a character that would be placed past its width
// starts a new row; codes that only move the cursor place nothing.
const Session kScrnSessions[] = {
    {"ScrnFileBreaksAtItsWidth",
     "OPEN \"SCRN:\" FOR OUTPUT AS #1:WIDTH #1,10:PRINT #1,\"ABCDEFGHIJKLMNOPQRSTUVWXY\"\n",
     {"Ok", "OPEN \"SCRN:\" FOR OUTPUT AS #1:WIDTH #1,10:PRINT #1,\"ABCDEFGHIJKLMNOPQRSTUVWXY\"",
      "ABCDEFGHIJ", "KLMNOPQRST", "UVWXY", "Ok"}},
    {"ScrnFileCountsThePlaceNotTheCharacters",
     "OPEN \"SCRN:\" FOR OUTPUT AS #1:WIDTH #1,10:PRINT #1,\"ABCDE\"+CHR$(28)+\"GHIJK\"\n",
     {"Ok", "OPEN \"SCRN:\" FOR OUTPUT AS #1:WIDTH #1,10:PRINT #1,\"ABCDE\"+CHR$(28)+\"GHIJK\"",
      "ABCDE GHIJ", "K", "Ok"}},
};
INSTANTIATE_TEST_SUITE_P(Scrn, EditorSession, testing::ValuesIn(kScrnSessions), name_of);

}  // namespace
}  // namespace tarvic
