// The command-string scanner that DRAW and PLAY share: it walks a string of one-letter
// commands, upper-casing letters and skipping blanks, reads their numeric arguments (decimal
// digits, or "=" and a variable: a name and ";", or the three bytes VARPTR$ gives) and runs a
// command through the statement's own table.
//
// Number length: a number takes at most five digits; a sixth digit is error 5. So "T12000"
// and "L64C" both read, and any run of five digits may be followed by more commands.
#pragma once
#include <cstdint>
#include <span>

#include "values/number.h"
#include "values/value.h"

namespace tarvic {
struct Interp;

// The string being scanned: the address of its next character and the characters left.
struct MacroString {
  uint16_t addr = 0;
  uint16_t left = 0;
};

inline constexpr int kMacroNone = -1;  // macro_next_char at the string's end

class MacroScanner {
 public:
  MacroScanner(Interp& in, MacroString& s) : in_(in), s_(s) {}
  Interp& interp() { return in_; }
  MacroString& string() { return s_; }
  bool at_end() const { return s_.left == 0; }

  // The next character, blanks skipped; from 0x60 up 0x20 is taken off (lower case becomes
  // upper case). kMacroNone at the end.
  int next_char();
  // Steps back over the character next_char gave.
  void unget();
  // A numeric argument: "=" variable, "+" skipped, "-" negates, up to five decimal digits.
  // A comma ends it and is given back, a semicolon ends it and is taken.
  int16_t number();
  // The value of a variable the string names: the VARPTR$ form, or a name and ";".
  Value variable();
  // The string a variable names (X): error 13 when it is not a string.
  StringDesc string_variable();

 private:
  Interp& in_;
  MacroString& s_;
};

// A command's numeric argument: 1 and absent when the string ends or a letter follows.
struct MacroArg {
  int16_t value = 1;
  bool present = false;
};

// One command of a statement's table: the upper-case letter, whether the scanner reads its
// number first, and the handler.
template <class Ctx>
struct MacroEntry {
  char letter;
  bool numeric;
  void (*run)(Ctx& ctx, MacroScanner& sc, MacroArg arg);
};

// Runs one command (macro_command); false at the string's end. A letter not in the table is
// error 5.
template <class Ctx>
bool macro_command(MacroScanner& sc, std::span<const MacroEntry<Ctx>> table, Ctx& ctx);

[[noreturn]] void macro_illegal();
MacroArg macro_read_arg(MacroScanner& sc);

template <class Ctx>
bool macro_command(MacroScanner& sc, std::span<const MacroEntry<Ctx>> table, Ctx& ctx) {
  int c = sc.next_char();
  if (c == kMacroNone) return false;
  for (const MacroEntry<Ctx>& e : table) {
    if (e.letter != (c & 0x7F)) continue;
    e.run(ctx, sc, e.numeric ? macro_read_arg(sc) : MacroArg{});
    return true;
  }
  macro_illegal();
}

}  // namespace tarvic
