// The screen editor as a user meets it: tarvic run with keys from a script, nothing shown, and
// the screen dumped at the end. Each session starts with CLS, so the dump begins with its "Ok".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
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
  std::vector<std::string> screen;  // the dump's rows from `from` on, trailing blanks trimmed
  size_t from = 0;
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
  ASSERT_GE(rows.size(), s.from + s.screen.size()) << testing::PrintToString(rows);
  std::vector<std::string> shown(
      rows.begin() + static_cast<std::ptrdiff_t>(s.from),
      rows.begin() + static_cast<std::ptrdiff_t>(s.from + s.screen.size()));
  EXPECT_EQ(shown, s.screen) << testing::PrintToString(rows);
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
const std::string k93Xs(93, 'x');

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

// A logical line continued by Ctrl-J is read back whole, line feeds and all, from any of its
// rows, whether it was typed or listed.
const Session kLineFeedSessions[] = {
    {"ContinuedLineEditedOnItsSecondRow",
     "10 PRINT 1:{INS}{CTRL-J}PRINT 2\nLIST\n{UP}{UP}{END}{BKSP}3\nLIST\nRUN\n",
     {"Ok", "10 PRINT 1:", "PRINT 2", "LIST", "10 PRINT 1:", "PRINT 3", "LIST",
      "10 PRINT 1:", "PRINT 3", "Ok", "RUN", " 1", " 3", "Ok"}},
    // Outside insert mode Ctrl-J only moves the cursor: the row below is a line of its own.
    {"CtrlJOutsideInsertModeMovesToTheNextRow",
     "PRINT 1;{CTRL-J}PRINT 2\n",
     {"Ok", "PRINT 1;", "PRINT 2", " 2", "Ok"}},
    {"EditShowsAContinuedLineOnItsRows",
     "10 PRINT 1:{INS}{CTRL-J}PRINT 2\nEDIT 10\n{DOWN}\nLIST\n",
     {"Ok", "10 PRINT 1:", "PRINT 2", "EDIT 10", "10 PRINT 1:", "PRINT 2", "LIST",
      "10 PRINT 1:", "PRINT 2", "Ok"}},
};
INSTANTIATE_TEST_SUITE_P(LineFeeds, EditorSession, testing::ValuesIn(kLineFeedSessions), name_of);

// PgUp (0x18) and PgDn (0x19): the program line before or after the one whose number begins the
// logical line under the cursor, on rows opened above or below it; the cursor goes to it.
const Session kNeighbourSessions[] = {
    {"PgUpThreeTimesThenPgDn",
     "10 A=1\n20 B=2\n30 C=3\n40 D=4\nLIST 40\n{UP}{UP}{PGUP}{PGUP}{PGUP}{PGDN}",
     {"Ok", "10 A=1", "20 B=2", "30 C=3", "40 D=4", "LIST 40", "10 A=1", "20 B=2", "20 B=2",
      "30 C=3", "40 D=4", "Ok", ""}},
    // A line of two rows is shown on two rows, and Enter on its second row stores it whole.
    {"ALongLineTakesTwoRows",
     "10 REM " + k93Xs + "\n20 A=1\nLIST 20\n{UP}{UP}{PGUP}{DOWN}\nLIST 10\n",
     {"Ok", "10 REM " + k93Xs.substr(0, 73), k93Xs.substr(73), "20 A=1", "LIST 20",
      "10 REM " + k93Xs.substr(0, 73), k93Xs.substr(73), "LIST 10", "10 REM " + k93Xs.substr(0, 73),
      k93Xs.substr(73), "Ok"}},
    // A number not in the program has neighbours all the same.
    {"ANumberBetweenLines",
     "10 A=1\n30 C=3\n20{PGUP}{PGDN}",
     {"Ok", "10 A=1", "30 C=3", "10 A=1", "30 C=3", "20", ""}},
    {"NothingWithoutANumberOrANeighbour",
     "10 A=1\n20 B=2\nLIST\n{UP}{UP}{UP}{PGUP}{DOWN}{PGDN}{DOWN}{DOWN}PRINT 5{PGUP}{PGDN}\n",
     {"Ok", "10 A=1", "20 B=2", "LIST", "10 A=1", "20 B=2", "Ok", "PRINT 5", " 5", "Ok"}},
    {"AtTheTopOfTheWindowTheRowsMoveDown",
     "10 A=1\n20 B=2\nCLS\n{UP}20{PGUP}",
     {"10 A=1", "20", ""}},
    {"AtTheBottomOfTheWindowTheRowsMoveUp",
     "10 A=1\n20 B=2\nFOR I=1 TO 30:PRINT I:NEXT\n10{PGDN}",
     {" 30", "Ok", "10", "20 B=2"},
     20},
    // The cursor stays with the shown line's start as the rows move up under it.
    {"ALongLineAtTheBottomKeepsTheCursorAtItsStart",
     "10 A=1\n20 REM " + k93Xs + "\nFOR I=1 TO 30:PRINT I:NEXT\n10{PGDN}!",
     {"Ok", "10", "!0 REM " + k93Xs.substr(0, 73), k93Xs.substr(73)},
     20},
    {"AProtectedProgramIsNotShown",
     "10 A=1\n20 B=2\nSAVE \"P\",P\nLOAD \"P\"\n20{PGUP}{PGDN}",
     {"Ok", "10 A=1", "20 B=2", "SAVE \"P\",P", "Ok", "LOAD \"P\"", "Ok", "20", ""}},
};
INSTANTIATE_TEST_SUITE_P(Neighbours, EditorSession, testing::ValuesIn(kNeighbourSessions), name_of);

}  // namespace
}  // namespace tarvic
