// The control stack and the statements that change the order of execution: GOTO, GOSUB and
// RETURN, FOR and NEXT, WHILE and WEND, IF/THEN/ELSE, ON n GOTO/GOSUB.
//
// The control stack is the machine stack itself, [SP, StackTop): frames are pushed downward and
// each starts, at its lowest address, with a marker word whose high byte is the token of the
// statement that made it. The zero word at StackTop - 2 ends every search. The frame layouts are
// user-visible through PEEK and are shared with error and event trapping: never change them.
#pragma once
#include <cstdint>

#include "core/interp.h"
#include "core/text_reader.h"

namespace tarvic {

namespace frame {
// FOR (20 bytes), offsets from the marker.
inline constexpr uint16_t kForSize = 20;
inline constexpr uint16_t kForVar = 2;     // address of the loop variable's value
inline constexpr uint16_t kForNext = 4;    // just after the partner NEXT (or its comma)
inline constexpr uint16_t kForSign = 6;    // 1 positive, 0xFF negative, 2 zero
inline constexpr uint16_t kForType = 7;    // 0xFF integer, 1 single
inline constexpr uint16_t kForStep = 8;    // single: step, then the limit at kForLimit
inline constexpr uint16_t kForLimit = 12;  // single limit
inline constexpr uint16_t kForIntStep = 12;
inline constexpr uint16_t kForIntLimit = 14;
inline constexpr uint16_t kForLine = 16;
inline constexpr uint16_t kForBody = 18;  // the FOR statement's terminator
// GOSUB (8 bytes).
inline constexpr uint16_t kGosubSize = 8;
inline constexpr uint16_t kGosubTrap = 2;    // EventTrap entry address, or 0
inline constexpr uint16_t kGosubLine = 4;    // CurrentLine at the GOSUB
inline constexpr uint16_t kGosubReturn = 6;  // just after the line reference
// WHILE (8 bytes).
inline constexpr uint16_t kWhileSize = 8;
inline constexpr uint16_t kWhileEnd = 2;   // just after the partner WEND
inline constexpr uint16_t kWhileCond = 4;  // the condition (the + token after WHILE)
inline constexpr uint16_t kWhileLine = 6;

// Marker words.
inline constexpr uint16_t kForMarker = 0x8200, kGosubMarker = 0x8D00, kWhileMarker = 0xB1B1;
inline constexpr uint8_t kSignPositive = 1, kSignNegative = 0xFF, kSignZero = 2;
inline constexpr uint8_t kTypeInteger = 0xFF, kTypeSingle = 1;
}  // namespace frame

// A condition's truth: any nonzero number.
inline bool is_nonzero(const Number& n) {
  switch (n.type) {
    case ValueType::Single:
      return !is_zero(n.s);
    case ValueType::Double:
      return !is_zero(n.d);
    default:
      return n.i != 0;
  }
}

// Error 7 "Out of memory" unless SP is above StackLimit + 2k + 220. FOR uses k = 8, GOSUB 3;
// the error first relinks the program and drops every frame.
[[noreturn]] void stack_exhausted(Interp& in);
inline void stack_check(Interp& in, uint16_t k) {
  if (in.SP <= uint32_t{in.StackLimit} + 2u * k + 220u) stack_exhausted(in);
}

// Pushes a word onto the machine stack (the caller has checked the room).
inline void push_word(Interp& in, uint16_t w) {
  in.SP = static_cast<uint16_t>(in.SP - 2);
  in.ws.set_word(in.SP, w);
}

// The FOR frame nearest the top at or below `from` whose variable is var (any variable when var
// is 0), passing WHILE frames; 0 when another kind of frame comes first.
uint16_t find_for_frame(const Interp& in, uint16_t from, uint16_t var);
// The first frame at or below `from` that is not a FOR or WHILE frame (RETURN's search).
uint16_t pass_loop_frames(const Interp& in, uint16_t from);
// The WHILE frame whose end position is endpos, passing FOR frames; 0 as above.
uint16_t find_while_frame(const Interp& in, uint16_t endpos);

// Where a loop's partner NEXT or WEND stands: just after its keyword (or after the comma of
// the NEXT list entry that closes the loop), and the number of its line.
struct Partner {
  uint16_t pos;
  uint16_t line;
};
enum class LoopKind : uint8_t { ForNext, WhileWend };
// Scans forward from `from` (inside the statement that opens the loop). Error 26 or 29 when the
// program ends first.
Partner scan_for_partner(Interp& in, uint16_t from, LoopKind kind);

// From the current character on a line reference: continues at the target line (TextPtr on
// the byte before its record). A line number is looked up once and rewritten as a pointer.
void jump_to_line_number(Interp& in);
inline void jump_to_line(Interp& in) {
  if (current_char(in) == cst::LinePointer) {
    in.TextPtr = in.Const.word;  // the common case, inline: a reference already converted
    return;
  }
  jump_to_line_number(in);
}
// Pushes a GOSUB frame: the caller has run stack_check(3).
void push_gosub_frame(Interp& in, uint16_t return_pos, uint16_t trap_entry);
// The GOSUB of an event trap: stack_check(3), a GOSUB frame returning to TextPtr (the statement
// about to run) with the trap's entry address, then on at the line whose record is rec.
void gosub_to(Interp& in, uint16_t rec, uint16_t trap_entry);

// The position just after the token of the statement being run: the blanks before the first
// significant byte (LastFetch) are walked back over.
uint16_t after_statement_token(const Interp& in);
// The position after one unit of tokenized text at p (not a line end): a numeric constant or
// a prefixed token whole, a quoted string up to and past its closing quote (or to the line end).
uint16_t step_text_unit(const Interp& in, uint16_t p);
// From p inside a statement: its terminator (":" or 0), and the end of its line. REM text runs
// to the line end and DATA text to a ":" outside quotes.
uint16_t statement_end_from(const Interp& in, uint16_t p);
uint16_t line_end_from(const Interp& in, uint16_t p);

// Whether a decoded form may be made for or taken at text position pos: decoding is on and
// pos lies in the program (the direct-mode buffer is reused for every typed line).
inline bool decodable(const Interp& in, uint16_t pos) {
  return in.DecodeCache && pos > in.ProgramStart && pos < in.SimpleVarStart;
}

// Puts back what the fetches recorded in a decoded statement left (keep_fetch).
inline void resume_fetch(Interp& in, const DecodedStatement& d) {
  restore_reader(in, d.fetch);
}

void stmt_goto(Interp& in);
void stmt_gosub(Interp& in);
void stmt_return(Interp& in);
void stmt_for(Interp& in);
void stmt_next(Interp& in);
void stmt_while(Interp& in);
void stmt_wend(Interp& in);
void stmt_if(Interp& in);
void stmt_else(Interp& in);
// ON n GOTO / ON n GOSUB from the selector on (core/on_statement.cpp).
void on_goto_gosub(Interp& in);

}  // namespace tarvic
