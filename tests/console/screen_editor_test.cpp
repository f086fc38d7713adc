// The full-screen editor driven by key codes as the keyboard layer delivers them, with the
// answers and the screen read back from the text memory.
#include "console/screen_editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "console/console_output.h"
#include "console/line_input.h"
#include "console/screen_editor_rows.h"
#include "core/direct_mode.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// Two-byte key codes (high byte first).
constexpr uint16_t kLeft = 0xFF1D, kRight = 0xFF1C, kUp = 0xFF1E, kIns = 0xFF12, kDel = 0xFF7F,
                   kEnd = 0xFF0E, kCtrlEnd = 0xFF05, kCtrlBreak = 0xFF03;
constexpr uint16_t kF2 = 0x8021, kAltP = 0x8050;
constexpr uint8_t kBackspace = 8, kEsc = 27;

// Hands out queued keys in order. An empty queue yields a default EditorKey, which ends the
// interpreter, so a script must finish each read with a carriage return or a break.
class ScriptedKeys : public EditorKeys {
 public:
  EditorKey read_key(bool) override {
    if (keys.empty()) return {};
    EditorKey k = keys.front();
    keys.pop_front();
    return k;
  }
  std::deque<EditorKey> keys;
};

// Keys are queued first, and nothing happens on the screen until read() runs the editor over them.
// Checks on rows, links or the cursor that depend on typed keys must therefore follow the read.
// Text put out by console_write appears at once, so a test can lay out prompts and older rows
// before the editor starts.
class ScreenEditorTest : public ::testing::Test {
 protected:
  ScreenEditorTest() : out_(std::tmpfile()) {
    machine_ = std::make_unique<platform::Machine>(-1, fileno(out_));
    in_ = std::make_unique<Interp>(*machine_);
    start_interpreter(in());
    // Set after start_interpreter so that these values hold whatever startup found: the tests need
    // the full-screen editor even when the test run itself is redirected.
    in().StdinRedirected = in().StdoutRedirected = in().BothRedirected = false;
    in().Editor.keys = &keys_;
    in().Editor.mirror = false;
    in().CurrentLine = kDirectLine;
  }
  ~ScreenEditorTest() override { std::fclose(out_); }

  Interp& in() { return *in_; }
  void type(const std::string& s) {
    for (char c : s) keys_.keys.push_back({EditorKeyKind::Byte, static_cast<uint8_t>(c)});
  }
  void key(uint16_t two_byte, int times = 1) {
    for (int i = 0; i < times; ++i) keys_.keys.push_back({EditorKeyKind::TwoByte, two_byte});
  }
  void enter() { type("\r"); }
  // An empty optional means the read was cancelled, which differs from an empty string, the answer
  // to a bare Enter.
  std::optional<std::string> read(ReadKind kind = ReadKind::Direct) {
    return read_console_line(in(), kind);
  }
  // A screen row as the text memory holds it, trailing blanks removed.
  std::string row(uint8_t r) {
    std::string s;
    // Rows are counted from 1 here and in Editor.row, but video cells are counted from 0.
    for (uint8_t c = 0; c < 80; ++c)
      s.push_back(static_cast<char>(machine_->video.cell(0, r - 1, c).ch));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  uint8_t column() { return editor_column(in()); }

  std::FILE* out_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Interp> in_;
  ScriptedKeys keys_;
};

// The repeating alphabet makes a lost or shifted character visible, which a run of one letter
// would hide.
std::string letters(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST_F(ScreenEditorTest, TypedCharactersAreEchoedAndReadBack) {
  type("PRINT 1");
  enter();
  EXPECT_EQ(read(), "PRINT 1");
  EXPECT_EQ(row(1), "PRINT 1");
  EXPECT_EQ(in().Editor.row, 2);
  EXPECT_EQ(column(), 1);
}

TEST_F(ScreenEditorTest, LineAcrossTwoRowsIsReadBackWholeFromEitherRow) {
  std::string text = letters(100);
  type(text);
  // After 100 characters the cursor is on row 2, so one step up puts it on the first row of the
  // same logical line.
  key(kUp);  // Enter on the first row
  enter();
  EXPECT_EQ(read(), text);
  EXPECT_EQ(row(1), text.substr(0, 80));
  EXPECT_EQ(row(2), text.substr(80));
  EXPECT_EQ(row_link(in(), 1), RowLink::Wrap);
  EXPECT_EQ(in().Editor.row, 3);  // the cursor left the whole logical line
}

TEST_F(ScreenEditorTest, InsertInTheMiddleOfATwoRowLineKeepsItWhole) {
  std::string text = letters(85);
  type(text);
  key(kLeft, 50);  // row 1, column 36
  key(kIns);
  type("ZZ");
  enter();
  std::string expected = text.substr(0, 35) + "ZZ" + text.substr(35);
  EXPECT_EQ(read(), expected);
  // 85 + 2 characters make 87, so row 2 now holds 7: the insert pushed two characters over the
  // wrap.
  EXPECT_EQ(row(2), expected.substr(80));
}

TEST_F(ScreenEditorTest, InsertThatOverflowsAFullRowAddsAContinuationRow) {
  console_write(in(), "X");
  console_new_line(in());
  console_write(in(), "BELOW");
  console_new_line(in());
  // Moves the cursor back over "X", with "BELOW" on the next row. The row counts from 1 and
  // ConsoleColumn from 0.
  in().Editor.row = 1;
  in().ConsoleColumn = 0;
  std::string text = letters(80);
  type(text);  // fills row 1 exactly
  // Ten steps back from behind the 80th character reach offset 70. The insert there makes 81
  // characters, one more than the row can hold.
  key(kLeft, 10);
  key(kIns);
  type("!");
  enter();
  EXPECT_EQ(read(), text.substr(0, 70) + "!" + text.substr(70));
  EXPECT_EQ(row(3), "BELOW");  // the row below moved down rather than being overwritten
}

TEST_F(ScreenEditorTest, DelClosesTheGapAcrossAWrap) {
  std::string text = letters(82);
  type(text);
  key(kLeft, 82);
  key(kDel);
  enter();
  EXPECT_EQ(read(), text.substr(1));
  // Deleting the first of 82 letters draws one across the wrap, so row 2 keeps only the last
  // letter.
  EXPECT_EQ(row(2), text.substr(81));
}

TEST_F(ScreenEditorTest, BackspaceAtTheInputStartDeletesUnderTheCursorOnly) {
  console_write(in(), "? ");
  type("abc");
  key(kLeft, 3);
  // The cursor is on "a", the first input position. The character before it belongs to the prompt,
  // so "a" goes instead.
  type(std::string(1, kBackspace));
  enter();
  EXPECT_EQ(read(ReadKind::Input), "bc");
  EXPECT_EQ(row(1), "? bc");
}

TEST_F(ScreenEditorTest, BackspaceWithNothingTypedLeavesThePrompt) {
  console_write(in(), "? ");
  type(std::string(1, kBackspace));
  enter();
  EXPECT_EQ(read(ReadKind::Input), "");
  // The prompt's blank is still part of the row, but row() strips trailing blanks.
  EXPECT_EQ(row(1), "?");
}

TEST_F(ScreenEditorTest, TypingOverThePromptChangesNothingInTheAnswer) {
  console_write(in(), "Name? ");
  type("Bob");
  // Six prompt characters and three typed ones make nine steps to column 1, so "X" replaces the
  // "N". The answer still starts where input began.
  key(kLeft, 9);
  type("X");
  enter();
  EXPECT_EQ(read(ReadKind::Input), "Bob");
}

TEST_F(ScreenEditorTest, BackspaceDeletesTheCharacterBeforeTheCursor) {
  type("ABCD");
  type(std::string(1, kBackspace));
  key(kLeft);
  // "D" is already gone and the cursor is on "C", so this backspace removes "B".
  type(std::string(1, kBackspace));
  enter();
  EXPECT_EQ(read(), "AC");
}

TEST_F(ScreenEditorTest, EscErasesTheTypedLineAndLeavesTheRowsAbove) {
  console_write(in(), "KEEP");
  console_new_line(in());
  type(letters(90));
  // The 90 letters cover rows 2 and 3. Esc clears both and returns to the start of row 2, where
  // "bye" then goes.
  type(std::string(1, kEsc));
  type("bye");
  enter();
  EXPECT_EQ(read(), "bye");
  EXPECT_EQ(row(1), "KEEP");
  EXPECT_EQ(row(2), "bye");
  EXPECT_EQ(row(3), "");
}

TEST_F(ScreenEditorTest, CtrlEndErasesToTheEndOfTheLogicalLine) {
  type(letters(100));
  // 100 - 95 leaves the cursor at offset 5, so the first five letters stay and the erase runs on
  // through row 2.
  key(kLeft, 95);
  key(kCtrlEnd);
  enter();
  EXPECT_EQ(read(), letters(5));
  EXPECT_EQ(row(2), "");
}

TEST_F(ScreenEditorTest, ALineOf300CharactersGivesItsFirst255) {
  std::string text = letters(300);
  type(text);
  enter();
  // The line fills most of four rows, but the answer stops at 255 characters and the other 45 are
  // dropped.
  EXPECT_EQ(read(), text.substr(0, 255));
}

TEST_F(ScreenEditorTest, EnterAnywhereReadsTheLogicalLineUnderTheCursor) {
  console_write(in(), "10 PRINT 5");
  console_new_line(in());
  console_write(in(), "Ok");
  console_new_line(in());
  // From row 3 this goes past "Ok" to the printed program line. A direct read takes the whole
  // logical line there, although only the "0" was typed.
  key(kUp, 2);
  key(kEnd);
  type("0");
  enter();
  EXPECT_EQ(read(), "10 PRINT 50");
}

TEST_F(ScreenEditorTest, FunctionKeyDeliversItsText) {
  key(kF2);  // "RUN" and a carriage return
  // No enter() is needed, because the key's own carriage return ends the read.
  EXPECT_EQ(read(), "RUN");
}

TEST_F(ScreenEditorTest, AltLetterTypesItsKeywordInDirectMode) {
  key(kAltP);
  type("1");
  enter();
  EXPECT_EQ(read(), "PRINT 1");
  key(kAltP);
  type("2");
  enter();
  // The same key adds nothing in an Input read, so only the "2" arrives.
  EXPECT_EQ(read(ReadKind::Input), "2");
}

TEST_F(ScreenEditorTest, CtrlBreakCancelsTheRead) {
  type("abc");
  key(kCtrlBreak);
  EXPECT_EQ(read(), std::nullopt);
  // A cancelled read still moves the cursor off the line it was on.
  EXPECT_EQ(in().Editor.row, 2);
}

TEST_F(ScreenEditorTest, NoMoreKeysEndsTheInterpreter) {
  EXPECT_THROW(read(), InterpreterExit);
}

TEST_F(ScreenEditorTest, PrintedCarriageReturnEndsTheRowAndWrapsArePending) {
  console_write(in(), letters(80));
  EXPECT_TRUE(console_wrap_pending(in()));
  EXPECT_EQ(in().Editor.row, 1);
  console_new_line(in());
  // The newline uses up the pending wrap: the cursor goes to row 2, not row 3, and row 1 is marked
  // as ended, not wrapped.
  EXPECT_EQ(in().Editor.row, 2);
  EXPECT_EQ(row_link(in(), 1), RowLink::End);
  console_write(in(), letters(81));
  EXPECT_EQ(row_link(in(), 2), RowLink::Wrap);
  // The 81st letter has index 80, and 80 % 26 = 2 gives "c".
  EXPECT_EQ(row(3), "c");
}

TEST_F(ScreenEditorTest, OutputScrollsTheWindowAndKeepsTheKeyLineRow) {
  // Zero-based row 24 is screen row 25, below the 24 rows that scroll.
  machine_->video.set_cursor_position(0, 24, 0);
  machine_->video.write_char_attr(0, 'K', 7, 1);
  for (int i = 0; i < 30; ++i) {
    console_write(in(), std::to_string(i));
    console_new_line(in());
  }
  EXPECT_EQ(in().Editor.row, 24);
  EXPECT_EQ(row(23), "29");
  EXPECT_EQ(row(1), "7");
  EXPECT_EQ(row(25), "K");
}

TEST_F(ScreenEditorTest, SyntaxErrorInAProgramLineShowsItForEditing) {
  direct_mode_line(in(), "10 PRINT 1");
  direct_mode_line(in(), "30 PRINT 2)");
  // direct_mode_line does not echo its text, so the command is written by hand to take up row 1 as
  // a typed one would.
  console_write(in(), "RUN");
  console_new_line(in());
  ASSERT_TRUE(direct_mode_line(in(), "RUN"));
  direct_mode_ok(in());
  // " 1", " 2", "Syntax error in 30", "Ok", then the line.
  EXPECT_EQ(row(4), "Syntax error in 30");
  EXPECT_EQ(row(5), "Ok");
  EXPECT_EQ(row(6), "30 PRINT 2)");
  EXPECT_TRUE(in().Editor.edit_pending);
  EXPECT_EQ(in().Editor.edit_row, 6);
  EXPECT_EQ(in().Editor.edit_col, 11);  // on the ")" where the error was found
  // The pending edit puts the next read on the displayed line, so Enter alone returns it
  // unchanged.
  type("\r");
  EXPECT_EQ(read(), "30 PRINT 2)");
}

TEST_F(ScreenEditorTest, EditShowsTheLineWithTheCursorAtItsStart) {
  direct_mode_line(in(), "20 A=1");
  EXPECT_FALSE(direct_mode_line(in(), "EDIT 20"));  // no "Ok" follows
  EXPECT_EQ(row(1), "20 A=1");
  // The cursor waits at the start of the line; without End the new text would overwrite "20 A".
  key(kEnd);
  type(":B=2");
  enter();
  EXPECT_EQ(read(), "20 A=1:B=2");
}

TEST_F(ScreenEditorTest, KeysThroughTheKeyboardLayer) {
  // With no scripted source and use_keyboard set, the editor takes its keys from the machine's
  // keyboard.
  in().Editor.keys = nullptr;
  in().Editor.use_keyboard = true;
  for (char c : std::string("PRINT 12\r")) {
    machine_->keyboard.push(platform::HostKey::typed(static_cast<uint8_t>(c)));
    // Each press is followed by its release, which is the same scan code with the Release bit set
    // and no character.
    machine_->keyboard.push(platform::HostKey{
        0,
        static_cast<uint8_t>(platform::HostKey::typed(static_cast<uint8_t>(c)).scan |
                             platform::scan::Release),
        0});
  }
  EXPECT_EQ(read(), "PRINT 12");
  EXPECT_EQ(row(1), "PRINT 12");
}

// The keyboard hook swallows the break key, so the read must look at the events while it
// waits: the keys typed after the break stay for the next read.
TEST_F(ScreenEditorTest, CtrlBreakThroughTheKeyboardLayerCancelsTheRead) {
  in().Editor.keys = nullptr;
  in().Editor.use_keyboard = true;
  auto press = [&](platform::HostKey k) {
    machine_->keyboard.push(k);
    machine_->keyboard.push(
        platform::HostKey{0, static_cast<uint8_t>(k.scan | platform::scan::Release), 0});
  };
  press(platform::HostKey::ctrl_break());
  for (char c : std::string("CD\r")) press(platform::HostKey::typed(static_cast<uint8_t>(c)));
  EXPECT_EQ(read(ReadKind::Input), std::nullopt);
  // The row is still blank because the read ended at the break, before it echoed any of the keys
  // behind it.
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(read(), "CD");
}

}  // namespace
}  // namespace tarvic
