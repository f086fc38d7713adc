// Key scripts: text, line ends, named keys, modifiers, pauses and mistakes.
#include "frontend/key_script.h"

#include <gtest/gtest.h>

namespace tarvic::frontend {
namespace {

namespace sh = platform::shift;
using Kind = ScriptStep::Kind;

// A failed parse is reported but does not stop the test, since a fatal assertion cannot be used in
// a function that returns a value. The caller then gets an empty list, so check its size before
// indexing.
std::vector<ScriptStep> parse(std::string_view text) {
  std::string error;
  auto steps = parse_key_script(text, error);
  EXPECT_TRUE(steps) << error;
  return steps.value_or(std::vector<ScriptStep>{});
}

// Returns the message of a script that must be refused; one that parses is reported as a failure
// together with its text.
std::string error_of(std::string_view text) {
  std::string error;
  EXPECT_FALSE(parse_key_script(text, error)) << text;
  return error;
}

TEST(KeyScript, TextTypesItselfAndLineEndsAreEnter) {
  // The \r\n pair must give one Enter, not two, and a lone \n also gives one. Index 3 is the A and
  // index 5 the first Enter.
  auto s = parse("10 A$\r\nLIST\n");
  std::string typed;
  for (const ScriptStep& st : s) typed.push_back(static_cast<char>(st.key.ch));
  EXPECT_EQ(typed, "10 A$\rLIST\r");
  EXPECT_EQ(s[3].key.scan, 0x1E);  // A: its key with Shift
  EXPECT_EQ(s[3].key.shift, sh::LeftShift);
  EXPECT_EQ(s[5].key.scan, 0x1C);  // Enter
}

TEST(KeyScript, NamedKeys) {
  struct Case {
    const char* text;
    uint8_t ch, scan, shift_flags;
  };
  // Names match in either case, and keys without a character have ch 0. CTRL-A gives its control
  // code 1, but CTRL-C gives the same key as CTRL-BREAK. A doubled { types one brace, while }
  // stands for itself.
  constexpr Case kCases[] = {
      {"{F1}", 0, 0x3B, 0},
      {"{f10}", 0, 0x44, 0},
      {"{UP}", 0, 0x48, 0},
      {"{DOWN}", 0, 0x50, 0},
      {"{LEFT}", 0, 0x4B, 0},
      {"{RIGHT}", 0, 0x4D, 0},
      {"{HOME}", 0, 0x47, 0},
      {"{END}", 0, 0x4F, 0},
      {"{INS}", 0, 0x52, 0},
      {"{DEL}", 0, 0x53, 0},
      {"{PGUP}", 0, 0x49, 0},
      {"{PGDN}", 0, 0x51, 0},
      {"{BKSP}", 0x08, 0x0E, 0},
      {"{ESC}", 0x1B, 0x01, 0},
      {"{ENTER}", 0x0D, 0x1C, 0},
      {"{TAB}", 0x09, 0x0F, 0},
      {"{CTRL-BREAK}", 0, 0x46, sh::Ctrl},
      {"{CTRL-C}", 0, 0x46, sh::Ctrl},
      {"{ctrl-c}", 0, 0x46, sh::Ctrl},
      {"{ALT-X}", 0, 0x2D, sh::Alt},
      {"{alt-x}", 0, 0x2D, sh::Alt},
      {"{ALT-1}", 0, 0x02, sh::Alt},
      {"{CTRL-A}", 0x01, 0x1E, sh::Ctrl},
      {"{CTRL-LEFT}", 0, 0x4B, sh::Ctrl},
      {"{CTRL-HOME}", 0, 0x47, sh::Ctrl},
      {"{SHIFT-F2}", 0, 0x3C, sh::LeftShift},
      {"{CTRL-ALT-DEL}", 0, 0x53, sh::Ctrl | sh::Alt},
      {"{{", '{', 0x1A, sh::LeftShift},
      {"}", '}', 0x1B, sh::LeftShift},
      {"\xc3\xa9", 0x82, 0, 0},  // é: the PC character with that picture
  };
  for (const Case& c : kCases) {
    auto s = parse(c.text);
    ASSERT_EQ(s.size(), 1u) << c.text;
    EXPECT_EQ(s[0].kind, Kind::Key) << c.text;
    EXPECT_EQ(s[0].key.ch, c.ch) << c.text;
    EXPECT_EQ(s[0].key.scan, c.scan) << c.text;
    EXPECT_EQ(s[0].key.shift, c.shift_flags) << c.text;
  }
}

TEST(KeyScript, Pauses) {
  auto s = parse("RUN{ENTER}{PAUSE 36}{CTRL-BREAK}{pause 0}");
  // Four keys, a pause, the break key and a pause. A pause of 0 ticks stays in the list as a step.
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[4].kind, Kind::Pause);
  EXPECT_EQ(s[4].ticks, 36u);
  EXPECT_EQ(s[6].kind, Kind::Pause);
  EXPECT_EQ(s[6].ticks, 0u);
}

TEST(KeyScript, MistakesNameTheirLine) {
  EXPECT_EQ(error_of("LIST\n{F11}"), "line 2: unknown key {F11}");
  EXPECT_EQ(error_of("{UP"), "line 1: a '{' without its '}'");
  // The closing brace has to be on the same line; the error names the line where the { stands.
  EXPECT_EQ(error_of("{UP\n}"), "line 1: a '{' without its '}'");
  EXPECT_EQ(error_of("{}"), "line 1: unknown key {}");
  EXPECT_EQ(error_of("{PAUSE}"), "line 1: unknown key {PAUSE}");
  EXPECT_EQ(error_of("{PAUSE x}"), "line 1: unknown key {PAUSE x}");
  // A count too large is refused like a misspelt key, not cut down to a shorter pause.
  EXPECT_EQ(error_of("{PAUSE 99999999999}"), "line 1: unknown key {PAUSE 99999999999}");
  EXPECT_EQ(error_of("{CTRL-}"), "line 1: unknown key {CTRL-}");
}

TEST(KeyScript, AnEmptyScriptTypesNothing) {
  // Empty text is a successful parse; parse() would report a failure even though the list it
  // returns is empty too.
  EXPECT_TRUE(parse("").empty());
}

}  // namespace
}  // namespace tarvic::frontend
