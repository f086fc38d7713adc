/*
 * Stores the program as linked records in the workspace and edits it in place. Walks step through
 * next_record, while edits shift raw bytes and then call relink_from, because moved records still
 * hold links to their old addresses. Line references take one of two forms, a number or a pointer
 * to the byte before the target record. Pointers go stale when records move, so insert_line turns
 * them back into numbers first, and PointerFlag tells it whether that is needed.
 */
#include "core/program_store.h"

#include <string>

#include "console/console_output.h"
#include "core/clear.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"

namespace tarvic {

namespace {
constexpr uint8_t kTokError = 0xA7, kTokGoto = 0x89;

// The significant bytes before `p` (blanks skipped) are ERROR GOTO.
bool follows_error_goto(const Interp& in, uint16_t text, uint16_t p) {
  // Steps q back to the next nonblank byte, so successive calls read the text from right to left.
  // At the start of the text it gives 0, which matches neither token.
  auto prev = [&](uint16_t& q) {
    while (q > text) {
      uint8_t c = in.ws.byte(--q);
      if (c != ' ') return c;
    }
    return uint8_t{0};
  };
  uint16_t q = p;
  return prev(q) == kTokGoto && prev(q) == kTokError;
}
}  // namespace

uint16_t program_end_mark(const Interp& in) {
  return static_cast<uint16_t>(in.SimpleVarStart - 2);
}

uint16_t next_record(const Interp& in, uint16_t rec) {
  constexpr uint32_t kShortestRecord = 5;  // link, line number, the terminator
  uint16_t link = in.ws.word(rec);
  // The sum is wider than 16 bits, so it cannot wrap. A link equal to the end mark is valid: the
  // last record has it.
  return link >= rec + kShortestRecord && link <= program_end_mark(in) ? link : 0;
}

LineSearch find_line_from(const Interp& in, uint16_t rec, uint16_t n) {
  for (;;) {
    uint16_t link = next_record(in, rec);
    if (link == 0) return {LineSearch::End, rec, 0};
    uint16_t num = in.ws.word(rec + 2);
    if (num == n) return {LineSearch::Found, rec, link};
    if (num > n) return {LineSearch::Passed, rec, link};
    rec = link;
  }
}

LineSearch find_line(const Interp& in, uint16_t n) {
  return find_line_from(in, in.ProgramStart, n);
}

uint16_t line_text_end(const Interp& in, uint16_t text) {
  return find_line_end(in.ws, text);
}

void relink_from(Interp& in, uint16_t rec) {
  const uint16_t mark = program_end_mark(in);
  int32_t previous = -1;
  while (rec < mark && in.ws.word(rec) != 0) {
    uint16_t number = in.ws.word(static_cast<uint16_t>(rec + 2));
    uint32_t next = uint32_t{line_text_end(in, static_cast<uint16_t>(rec + 4))} + 1;
    if (number <= previous) break;               // a POKEd number or link broke the order
    if (next <= rec + 4u || next > mark) break;  // the text runs past the end mark
    in.ws.set_word(rec, static_cast<uint16_t>(next));
    rec = static_cast<uint16_t>(next);
    previous = number;
  }
  if (rec <= mark) in.ws.set_word(rec, 0);
}

void delete_lines(Interp& in, uint16_t first, uint16_t after) {
  if (first >= after || after > program_end_mark(in)) return;  // not a range of records
  // The tail includes the two-byte end mark. With first 100, after 120 and SimpleVarStart 200, 80
  // bytes move and SimpleVarStart becomes 180.
  uint32_t tail = in.SimpleVarStart - after;
  in.ws.move(first, after, tail);
  uint16_t end = static_cast<uint16_t>(first + tail);
  in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = end;
}

void insert_line(Interp& in, uint16_t n, uint16_t size) {
  if (in.PointerFlag) refs_to_numbers(in);
  LineSearch s = find_line(in, n);
  if (s.kind == LineSearch::Found) {
    delete_lines(in, s.rec, s.next);
    relink_from(in, s.rec);
  }
  uint16_t text_len = static_cast<uint16_t>(size - 5);
  if (text_len > 0) {
    if (!in.ChainKeepsStrings) in.StringFree = in.StringTop;
    in.OnErrorLine = 0;
    // Summed in 32 bits so that a large size cannot wrap past the check.
    uint32_t new_end = uint32_t{in.SimpleVarStart} + size;
    if (new_end > in.StringFree) {
      relink_from(in, in.ProgramStart);
      clear_all(in, in.TextPtr);
      raise_error(Err::OutOfMemory);
    }
    // Opens a gap of size bytes at s.rec; three text bytes need 8.
    in.ws.move(static_cast<uint16_t>(s.rec + size), s.rec, in.SimpleVarStart - s.rec);
    in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = static_cast<uint16_t>(new_end);
    // It must not be zero, or relink_from would take the new record for the end mark and end the
    // program there.
    in.ws.set_word(s.rec, 1);  // provisional: the relink below sets the real link
    in.ws.set_word(s.rec + 2, n);
    in.ws.move(s.rec + 4, fixed::kDirectBuffer, text_len + 1u);
    in.ws.set_byte(s.rec + 4 + text_len, 0);
  }
  relink_from(in, s.rec);
  clear_all(in, in.TextPtr);
}

void refs_to_numbers(Interp& in) {
  in.PointerFlag = 0;
  note_program_change(in);
  for (uint16_t rec = in.ProgramStart; next_record(in, rec) != 0; rec = next_record(in, rec)) {
    walk_line(in.ws, rec + 4, [&](uint16_t p) {
      if (in.ws.byte(p) != cst::LinePointer) return;
      uint16_t target = in.ws.word(p + 1);
      in.ws.set_byte(p, cst::LineNumber);
      // A record at 500 is referenced as 499, and its number lies at 502.
      in.ws.set_word(p + 1, in.ws.word(target + 3));
    });
  }
}

void refs_to_pointers(Interp& in, bool report) {
  in.PointerFlag = 1;
  note_program_change(in);
  for (uint16_t rec = in.ProgramStart; next_record(in, rec) != 0; rec = next_record(in, rec)) {
    walk_line(in.ws, rec + 4, [&](uint16_t p) {
      if (in.ws.byte(p) != cst::LineNumber) return;
      uint16_t num = in.ws.word(p + 1);
      if (num == 0 && follows_error_goto(in, rec + 4, p)) return;  // ON ERROR GOTO 0
      LineSearch s = find_line(in, num);
      // A reference to a line that does not exist stays a number, so refs_to_numbers later leaves
      // it alone.
      if (s.kind == LineSearch::Found) {
        in.ws.set_byte(p, cst::LinePointer);
        in.ws.set_word(p + 1, static_cast<uint16_t>(s.rec - 1));
      } else if (report) {
        console_ensure_new_line(in);
        console_write(in, "Undefined line " + std::to_string(num) + " in " +
                              std::to_string(in.ws.word(rec + 2)));
        console_new_line(in);
      }
    });
  }
}

void convert_ref_at(Interp& in, uint16_t pos, uint16_t target_rec) {
  // With pos 303 the code byte is at 300 and its word at 301.
  uint16_t p = static_cast<uint16_t>(pos - 3);
  in.ws.set_byte(p, cst::LinePointer);
  in.ws.set_word(p + 1, static_cast<uint16_t>(target_rec - 1));
  in.PointerFlag = 1;
  note_program_change(in);
}

}  // namespace tarvic
