#include "console/input.h"

#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/input_items.h"
#include "console/line_input.h"
#include "console/play.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/file_io.h"
#include "graphics/points_lines.h"
#include "values/eval_arith.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

// What comes before the variables: "INPUT;" and the prompt.
struct InputPrompt {
  bool keep_cursor = false;       // ";" right after the keyword: no new line after the answer
  bool question = true;           // "? " after the prompt (not when a "," follows it)
  uint16_t text = 0, length = 0;  // the prompt's characters in the program text
};

// Reads [;] ["prompt" (; | ,)]. The file forms start with "#": no file can be open here yet.
InputPrompt read_prompt(Interp& in) {
  InputPrompt p;
  uint8_t c = current_char(in);
  if (c == '#') raise_error(Err::BadFileNumber);
  if (c == ';') {
    p.keep_cursor = true;
    c = next_char(in);
  }
  if (c != '"') return p;
  p.text = static_cast<uint16_t>(in.TextPtr + 1);
  uint16_t end = p.text;
  while (in.ws.byte(end) != '"' && in.ws.byte(end) != 0) ++end;
  p.length = static_cast<uint16_t>(end - p.text);
  in.TextPtr = in.ws.byte(end) == '"' ? end : static_cast<uint16_t>(end - 1);
  c = next_char(in);
  if (c == ',')
    p.question = false;
  else if (c != ';')
    raise_error(Err::Syntax);
  next_char(in);
  return p;
}

void write_prompt(Interp& in, const InputPrompt& p, bool question) {
  for (uint16_t i = 0; i < p.length; ++i) console_put_char(in, in.ws.byte(p.text + i));
  if (question) console_write(in, "? ");
}

// Steps over a variable's subscripts without evaluating them.
void skip_subscripts(Interp& in) {
  uint8_t c = current_char(in);
  if (c != '(' && c != '[') return;
  int depth = 0;
  for (;;) {
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      if (--depth == 0) {
        next_char(in);
        return;
      }
    } else if (is_statement_end(c)) {
      raise_error(Err::Syntax);
    } else if (c == '"') {
      uint16_t p = static_cast<uint16_t>(in.TextPtr + 1);
      while (in.ws.byte(p) != '"' && in.ws.byte(p) != 0) ++p;
      in.TextPtr = in.ws.byte(p) == '"' ? p : static_cast<uint16_t>(p - 1);
    }
    c = next_char(in);
  }
}

// The types of the variables of the list, checking its syntax (nothing is evaluated).
std::vector<ValueType> list_types(Interp& in) {
  std::vector<ValueType> types;
  for (;;) {
    types.push_back(parse_var_name(in).type);
    skip_subscripts(in);
    if (current_char(in) != ',') break;
    next_char(in);
  }
  expect_statement_end(in);
  return types;
}

// Back to a position saved on a significant byte.
void rewind_to(Interp& in, uint16_t pos) {
  in.Const.code = 0;
  in.TextPtr = pos;
  current_char(in);
}

// The answer in the console line buffer, with the comma in front of its first item; returns
// the length placed (at most kMaxInputLine).
size_t place_answer(Interp& in, const std::string& answer) {
  size_t n = answer.size() < kMaxInputLine ? answer.size() : kMaxInputLine;
  in.ws.set_byte(fixed::kConsoleScratch, ',');
  in.ws.copy_in(fixed::kConsoleBuffer, answer.data(), static_cast<uint32_t>(n));
  in.ws.set_byte(static_cast<uint16_t>(fixed::kConsoleBuffer + n), 0);
  return n;
}

// `overflow` tells whether the check stopped at a number whose scan overflowed.
bool answer_fits(const uint8_t* answer, size_t len, const std::vector<ValueType>& types,
                 bool& overflow) {
  size_t pos = 0;
  InputItem item;
  for (ValueType t : types) {
    if (!scan_input_item(answer, len, pos, t, item)) {
      overflow = item.overflow;
      return false;
    }
  }
  return pos == len;
}

// The read, or the break key's stop when it was cancelled (false).
bool read_answer(Interp& in, const InputPrompt& p, std::string& answer) {
  auto line = read_console_line(in, ReadKind::Input, p.keep_cursor);
  if (!line) {
    music_stop(in);
    request_stop(in, StopKind::Break);
    skip_statement(in);
    return false;
  }
  answer = *line;
  return true;
}

void assign_string_item(Interp& in, VarRef var, size_t start, size_t length) {
  // The bytes lie below the program: the assignment copies them into string space.
  uint16_t addr = static_cast<uint16_t>(fixed::kConsoleScratch + start);
  uint16_t desc = string_push_temp(in, StringDesc{static_cast<uint8_t>(length), addr});
  assign_var(in, var, string_value(desc));
}

}  // namespace

void stmt_input(Interp& in) {
  if (current_char(in) == '#') return input_file(in);
  InputPrompt prompt = read_prompt(in);
  const uint16_t list = in.TextPtr;
  std::vector<ValueType> types = list_types(in);
  for (;;) {
    write_prompt(in, prompt, prompt.question);
    std::string answer;
    if (!read_answer(in, prompt, answer)) return;
    size_t len = 1 + place_answer(in, answer);  // with the comma
    const uint8_t* text = in.ws.data() + fixed::kConsoleScratch;
    bool overflow = false;
    if (!answer_fits(text, len, types, overflow)) {
      // A number too large for its type: the message on its own line (never error 6: a bad
      // answer raises nothing in INPUT), and the answer is asked for again.
      if (overflow) {
        console_ensure_new_line(in);
        console_write(in, "Overflow");
        console_new_line(in);
      }
      console_write(in, "?Redo from start");
      console_new_line(in);
      continue;
    }
    rewind_to(in, list);
    size_t pos = 0;
    for (size_t i = 0; i < types.size(); ++i) {
      if (i > 0) next_char(in);  // the "," between the variables
      VarRef var = find_var(in);
      InputItem item;
      text = in.ws.data() + fixed::kConsoleScratch;
      scan_input_item(text, len, pos, var.type, item);
      if (var.type == ValueType::String) {
        assign_string_item(in, var, item.start, item.length);
      } else {
        assign_var(in, var, number_value(item.value));
      }
    }
    return;
  }
}

void stmt_line(Interp& in) {
  if (current_char(in) != tok::Input) return graphics::line_statement(in);
  next_char(in);
  line_input(in);
}

void line_input(Interp& in) {
  if (current_char(in) == '#') return line_input_file(in);
  InputPrompt prompt = read_prompt(in);
  const uint16_t var_at = in.TextPtr;
  if (parse_var_name(in).type != ValueType::String) raise_error(Err::TypeMismatch);
  skip_subscripts(in);
  expect_statement_end(in);
  write_prompt(in, prompt, false);
  std::string answer;
  if (!read_answer(in, prompt, answer)) return;
  size_t len = place_answer(in, answer);
  rewind_to(in, var_at);
  VarRef var = find_var(in);
  assign_string_item(in, var, 1, len);
}

}  // namespace tarvic
