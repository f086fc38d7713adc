// The control stack's searches and room check, the walks over program text that the loops and
// IF share, and the jump to a line.
#include "core/control_flow.h"

#include <cstring>

#include "core/error.h"
#include "core/event_traps.h"
#include "core/keywords.h"
#include "core/program_store.h"
#include "core/text_reader.h"

namespace tarvic {

namespace {

uint8_t marker_token(const Interp& in, uint16_t p) {
  return in.ws.byte(static_cast<uint16_t>(p + 1));
}

// A frame walk never passes the zero word at StackTop - 2, whatever the bytes above it hold.
bool below_bottom(const Interp& in, uint16_t p) {
  return p >= static_cast<uint16_t>(in.StackTop - 2);
}

uint16_t skip_blanks(const Interp& in, uint16_t p) {
  while (is_blank(in.ws.byte(p))) ++p;
  return p;
}

// DATA text is raw characters up to a ":" outside quotes.
uint16_t skip_data_text(const Interp& in, uint16_t p) {
  bool quoted = false;
  for (uint8_t c; (c = in.ws.byte(p)) != 0; ++p) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ':' && !quoted)
      break;
  }
  return p;
}

uint16_t skip_rem_text(const Interp& in, uint16_t p) {
  while (in.ws.byte(p) != 0) ++p;
  return p;
}

}  // namespace

void stack_exhausted(Interp& in) {
  relink_from(in, in.ProgramStart);
  in.StatementStackBase = static_cast<uint16_t>(in.StackTop - 2);
  raise_error(Err::OutOfMemory);
}

uint16_t find_for_frame(const Interp& in, uint16_t from, uint16_t var) {
  for (uint16_t p = from; !below_bottom(in, p);) {
    uint8_t t = marker_token(in, p);
    if (t == tok::While) {
      p = static_cast<uint16_t>(p + frame::kWhileSize);
    } else if (t == tok::For) {
      if (var == 0 || in.ws.word(static_cast<uint16_t>(p + frame::kForVar)) == var) return p;
      p = static_cast<uint16_t>(p + frame::kForSize);
    } else {
      break;
    }
  }
  return 0;
}

uint16_t pass_loop_frames(const Interp& in, uint16_t from) {
  uint16_t p = from;
  while (!below_bottom(in, p)) {
    uint8_t t = marker_token(in, p);
    if (t == tok::For)
      p = static_cast<uint16_t>(p + frame::kForSize);
    else if (t == tok::While)
      p = static_cast<uint16_t>(p + frame::kWhileSize);
    else
      break;
  }
  return p;
}

uint16_t find_while_frame(const Interp& in, uint16_t endpos) {
  for (uint16_t p = in.SP; !below_bottom(in, p);) {
    uint8_t t = marker_token(in, p);
    if (t == tok::For) {
      p = static_cast<uint16_t>(p + frame::kForSize);
    } else if (t == tok::While) {
      if (in.ws.word(static_cast<uint16_t>(p + frame::kWhileEnd)) == endpos) return p;
      p = static_cast<uint16_t>(p + frame::kWhileSize);
    } else {
      break;
    }
  }
  return 0;
}

uint16_t step_text_unit(const Interp& in, uint16_t p) {
  uint8_t c = in.ws.byte(p);
  if (c == '"') {
    ++p;
    while (in.ws.byte(p) != 0 && in.ws.byte(p) != '"') ++p;
    return in.ws.byte(p) == '"' ? static_cast<uint16_t>(p + 1) : p;
  }
  if (c >= kPrefixExtFunction) return in.ws.byte(static_cast<uint16_t>(p + 1)) ? p + 2 : p + 1;
  int len = constant_length(c);
  return static_cast<uint16_t>(p + 1 + (len > 0 ? len : 0));
}

uint16_t statement_end_from(const Interp& in, uint16_t p) {
  for (uint8_t c; (c = in.ws.byte(p)) != 0 && c != ':';) {
    if (c == tok::Rem) return skip_rem_text(in, p);
    if (c == tok::Data) return skip_data_text(in, p);
    p = step_text_unit(in, p);
  }
  return p;
}

uint16_t line_end_from(const Interp& in, uint16_t p) {
  for (;;) {
    p = statement_end_from(in, p);
    if (in.ws.byte(p) == 0) return p;
    ++p;
  }
}

uint16_t after_statement_token(const Interp& in) {
  uint16_t p = in.LastFetch;
  while (is_blank(in.ws.byte(static_cast<uint16_t>(p - 1)))) --p;
  return p;
}

Partner scan_for_partner(Interp& in, uint16_t from, LoopKind kind) {
  const uint8_t open = kind == LoopKind::ForNext ? tok::For : tok::While;
  const uint8_t close = kind == LoopKind::ForNext ? tok::Next : tok::Wend;
  const Workspace& ws = in.ws;
  uint16_t line = in.CurrentLine;
  int depth = 1;
  uint16_t p = statement_end_from(in, from);
  for (;;) {
    uint8_t c = ws.byte(p);
    if (c == 0) {
      if (ws.word(static_cast<uint16_t>(p + 1)) == 0) {
        raise_error(kind == LoopKind::ForNext ? Err::ForWithoutNext : Err::WhileWithoutWend);
      }
      line = ws.word(static_cast<uint16_t>(p + 3));
      p = static_cast<uint16_t>(p + 5);
    } else if (c == ':' || c == tok::Then || c == tok::Else) {
      ++p;
    } else {
      p = c == tok::Rem    ? skip_rem_text(in, p)
          : c == tok::Data ? skip_data_text(in, p)
                           : step_text_unit(in, p);
      continue;
    }
    // The start of a statement: only its first token counts.
    p = skip_blanks(in, p);
    c = ws.byte(p);
    if (c == tok::Rem) {
      p = skip_rem_text(in, p);
    } else if (c == tok::Data) {
      p = skip_data_text(in, p);
    } else if (c == open) {
      ++depth;
      ++p;
    } else if (c == close) {
      ++p;
      if (--depth == 0) return {p, line};
      if (kind == LoopKind::ForNext) {
        // NEXT J,I: each further variable closes one more loop.
        for (uint8_t d; (d = ws.byte(p)) != 0 && d != ':' && d != tok::Rem && d != tok::Data;) {
          if (d == ',' && --depth == 0) return {static_cast<uint16_t>(p + 1), line};
          p = step_text_unit(in, p);
        }
      }
    }
  }
}

void jump_to_line_number(Interp& in) {
  uint8_t c = current_char(in);
  if (c == cst::LinePointer) {
    in.TextPtr = in.Const.word;
    return;
  }
  if (c != cst::LineNumber) raise_error(Err::Syntax);
  uint16_t target = in.Const.word, after = in.Const.after;
  uint16_t from = in.ProgramStart;
  // A forward jump searches from the next line, when the reference is in the program.
  if (target > in.CurrentLine && after > in.ProgramStart && after < in.SimpleVarStart) {
    from = static_cast<uint16_t>(line_end_from(in, after) + 1);
  }
  LineSearch s = find_line_from(in, from, target);
  if (s.kind != LineSearch::Found) raise_error(Err::UndefinedLine);
  convert_ref_at(in, after, s.rec);
  // The program runs: a key pressed now is trapped (an error handler holds the trap until its
  // RESUME) rather than typed.
  key_trapping_running(in, true);
  in.TextPtr = static_cast<uint16_t>(s.rec - 1);
}

void push_gosub_frame(Interp& in, uint16_t return_pos, uint16_t trap_entry) {
  // Written through one pointer: GOSUB is on the hot path of every subroutine call.
  in.SP = static_cast<uint16_t>(in.SP - frame::kGosubSize);
  // The frame's words are little-endian, as the host's (core/workspace.h): one 8-byte store.
  const uint64_t frame_words = uint64_t{frame::kGosubMarker} | uint64_t{trap_entry} << 16 |
                               uint64_t{in.CurrentLine} << 32 | uint64_t{return_pos} << 48;
  std::memcpy(in.ws.data() + in.SP, &frame_words, sizeof frame_words);
}

void gosub_to(Interp& in, uint16_t rec, uint16_t trap_entry) {
  stack_check(in, 3);
  push_gosub_frame(in, in.TextPtr, trap_entry);
  in.TextPtr = static_cast<uint16_t>(rec - 1);
}

}  // namespace tarvic
