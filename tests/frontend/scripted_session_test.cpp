// tarvic run with keys from a script and the screen dumped at the end, nothing shown: typing
// program lines, LIST, editing a listed line on the screen, a break, the script's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

class ScriptedSession : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("tarvic-keys-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script; returns the dumped rows, one string each, trailing blanks trimmed.
  std::vector<std::string> run(const std::string& script, std::vector<std::string> extra = {}) {
    { std::ofstream(dir_ / "keys.txt", std::ios::binary) << script; }
    std::vector<std::string> argv = {test::tarvic_binary(),
                                     "--display",
                                     "none",
                                     "--keys",
                                     (dir_ / "keys.txt").string(),
                                     "--dump-screen",
                                     (dir_ / "screen.txt").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    result_ = test::run_process(argv, "", 20, dir_.string());
    EXPECT_FALSE(result_.timed_out);
    std::ifstream in(dir_ / "screen.txt", std::ios::binary);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  // The first 24 rows; the 25th holds the function-key line.
  static std::vector<std::string> screen(std::vector<std::string> top) {
    top.resize(24);
    return top;
  }
  static std::vector<std::string> top_rows(std::vector<std::string> rows) {
    EXPECT_EQ(rows.size(), 25u);
    rows.resize(24);
    return rows;
  }

  fs::path dir_;
  test::ProcessResult result_;
};

TEST_F(ScriptedSession, TypedLinesListedAndRun) {
  auto rows = run("CLS\n10 PRINT \"HI\"\nLIST\nRUN\nSYSTEM\n");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(result_.out, "");  // the screen is the console: nothing goes to standard output
  EXPECT_EQ(top_rows(rows), screen({"Ok", "10 PRINT \"HI\"", "LIST", "10 PRINT \"HI\"", "Ok", "RUN",
                                    "HI", "Ok", "SYSTEM"}));
}

TEST_F(ScriptedSession, SystemSwitchesTheKeyLineOff) {
  // The way out blanks row 25 and leaves the cursor below the line it was on; the script's
  // end of input leaves the same way.
  for (const char* script : {"PRINT 1\nSYSTEM\n", "PRINT 1\n"}) {
    auto rows = run(script);
    ASSERT_EQ(rows.size(), 25u) << script;
    EXPECT_EQ(rows[24], "") << script;
  }
}

TEST_F(ScriptedSession, AListedLineChangedOnTheScreen) {
  // Two rows up from below the Ok is the listed line; ten steps right is the H.
  auto rows =
      run("CLS\n10 PRINT \"HI\"\nLIST\n{UP}{UP}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}"
          "{RIGHT}{RIGHT}{RIGHT}BYE\"\nLIST\n");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(top_rows(rows), screen({"Ok", "10 PRINT \"HI\"", "LIST", "10 PRINT \"BYE\"", "LIST",
                                    "10 PRINT \"BYE\"", "Ok"}));
}

TEST_F(ScriptedSession, TheBreakKeyStopsARunningLoop) {
  auto rows = run("CLS\n10 GOTO 10\nRUN\n{PAUSE 5}{CTRL-C}", {"--virtual-clock"});
  EXPECT_EQ(result_.status, 0);
  auto at = std::find(rows.begin(), rows.end(), "Break in 10");
  ASSERT_NE(at, rows.end()) << testing::PrintToString(rows);
  ASSERT_NE(at + 1, rows.end());
  EXPECT_EQ(at[1], "Ok");
}

// An empty loop runs its passes inside NEXT between the looks: the key is still seen.
TEST_F(ScriptedSession, TheBreakKeyStopsAnEmptyLoop) {
  auto rows = run("CLS\n10 FOR I=1 TO 1E+30: NEXT\nRUN\n{PAUSE 5}{CTRL-C}PRINT I>1000\n", {});
  EXPECT_EQ(result_.status, 0);
  auto at = std::find(rows.begin(), rows.end(), "Break in 10");
  ASSERT_NE(at, rows.end()) << testing::PrintToString(rows);
  ASSERT_NE(at + 1, rows.end());
  EXPECT_EQ(at[1], "Ok");
}

// The break key during an answer ends the read without "^C"; the keys after it are direct-mode
// lines, and CONT asks again.
TEST_F(ScriptedSession, TheBreakKeyDuringInputStopsAtTheInput) {
  auto rows =
      run("CLS\n10 INPUT \"Name\";A$\n20 PRINT \"after\"\nRUN\nab{CTRL-BREAK}PRINT 7\nCONT\n");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(top_rows(rows),
            screen({"Ok", "10 INPUT \"Name\";A$", "20 PRINT \"after\"", "RUN", "Name? ab",
                    "Break in 10", "Ok", "PRINT 7", " 7", "Ok", "CONT", "Name?"}));
}

// Row of the dump that follows "RUN": what the program printed.
std::string after_run(const std::vector<std::string>& rows) {
  auto at = std::find(rows.begin(), rows.end(), "RUN");
  return at == rows.end() || at + 1 == rows.end() ? "" : at[1];
}

// INKEY$ from the keyboard: characters, 0 and the scan code for Home, Alt-Q and an empty F1,
// and a function key's text one character at a time.
TEST_F(ScriptedSession, InkeyGivesCharactersScanCodesAndSoftKeyTexts) {
  auto rows =
      run("CLS\nKEY 1,\"\"\n10 FOR I=1 TO 8\n20 A$=INKEY$:IF A$=\"\" THEN 20\n"
          "30 FOR J=1 TO LEN(A$):PRINT ASC(MID$(A$,J));:NEXT:PRINT \"/\";\n40 NEXT\nRUN\n"
          "x{HOME}{ALT-Q}{F1}{F2}");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(after_run(rows), " 120 / 0  71 / 0  16 / 0  59 / 82 / 85 / 78 / 13 /");
}

// KEY 15-20 define trap keys by shift state and scan code: Ctrl-A (4, 30) is trapped and
// swallowed; a plain A (0, 30) and Shift-F1 reach INKEY$ (KEY(1) is off).
TEST_F(ScriptedSession, AKeyDefinedForTrappingIsTrapped) {
  auto rows =
      run("CLS\n10 ON KEY(15) GOSUB 100:KEY 15,CHR$(4)+CHR$(30):KEY(15) ON\n"
          "20 A$=INKEY$:IF A$=\"\" THEN 20\n30 IF A$=\"q\" THEN END\n40 PRINT ASC(A$);:GOTO 20\n"
          "100 PRINT \"T\";:RETURN\nRUN\na{CTRL-A}{SHIFT-F1}q");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(after_run(rows), " 97 T 0");
}

// INPUT$ from the keyboard takes a two-byte code's bytes high byte first; the byte it had no
// room for is the next key's.
TEST_F(ScriptedSession, InputStringTakesTwoByteCodesInTheirOrder) {
  auto rows = run(
      "CLS\n10 B$=INPUT$(3)+INPUT$(1)+INKEY$\n20 FOR J=1 TO LEN(B$):PRINT ASC(MID$(B$,J));:NEXT\n"
      "RUN\n{HOME}a{UP}");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(after_run(rows), " 255  11  97  255  30");
}

// The break key while INPUT$ waits: the statement ends with the keys taken so far, the
// program stops there, and the stack the expression used is given back.
TEST_F(ScriptedSession, TheBreakKeyEndsInputStringsWait) {
  auto rows =
      run("CLS\n10 A$=INPUT$(3):PRINT \"got\"\nRUN\na{CTRL-BREAK}PRINT LEN(A$);FRE(0)>60000\n");
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(top_rows(rows),
            screen({"Ok", "10 A$=INPUT$(3):PRINT \"got\"", "RUN", "^C", "Break in 10", "Ok",
                    "PRINT LEN(A$);FRE(0)>60000", " 1 -1", "Ok"}));
}

TEST_F(ScriptedSession, ABadScriptIsRefusedBeforeTheRun) {
  run("LIST{NOSUCHKEY}\n");
  EXPECT_EQ(result_.status, 1);
  EXPECT_NE(result_.err.find("unknown key {NOSUCHKEY}"), std::string::npos) << result_.err;
  EXPECT_FALSE(fs::exists(dir_ / "screen.txt"));
}

TEST_F(ScriptedSession, AMissingScriptIsRefused) {
  auto r = test::run_process(
      {test::tarvic_binary(), "--display", "none", "--keys", (dir_ / "absent.txt").string()}, "",
      20, dir_.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read the key script"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tarvic
