#include "files/chain.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "core/clear.h"
#include "core/data_read.h"
#include "core/error.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/line_range.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/program_files.h"
#include "files/scoped_flag.h"
#include "values/eval.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

constexpr uint8_t kExtStatement = 0xFE, kCommonCode = 0x8B;
constexpr uint8_t kRem = 0x8F, kData = 0x84, kFirstPrefix = 0xFD;

struct ChainOptions {
  bool merge = false, all = false;
  bool has_line = false;
  uint16_t line = 0;
  bool has_delete = false;
  uint16_t delete_from = 0, delete_after = 0;  // the records [from, after) that go
};

// The variables COMMON names: entry addresses of simple variables and of arrays.
struct Marked {
  std::set<uint16_t> simple, arrays;
};

bool letter_is(uint8_t c, char upper) {
  return c == static_cast<uint8_t>(upper) || c == static_cast<uint8_t>(upper - 'A' + 'a');
}

// "ALL", matched letter by letter at the current character.
bool read_all(Interp& in) {
  uint16_t p = in.TextPtr;
  if (!letter_is(current_char(in), 'A') || !letter_is(in.ws.byte(p + 1), 'L') ||
      !letter_is(in.ws.byte(static_cast<uint16_t>(p + 2)), 'L'))
    return false;
  in.TextPtr = static_cast<uint16_t>(p + 2);
  next_char(in);
  return true;
}

// DELETE's range: it must end at an existing line (or run to the end) and hold a line.
void read_delete(Interp& in, ChainOptions& o) {
  expect_char(in, tok::Delete);
  LineRange r = read_line_range(in);
  uint16_t after = 0;
  if (r.last == kBeyondLastLine) {
    after = find_line(in, r.last).rec;
  } else {
    LineSearch end = find_line(in, r.last);
    if (end.kind != LineSearch::Found) raise_error(Err::IllegalFunctionCall);
    after = end.next;
  }
  if (r.rec >= after) raise_error(Err::IllegalFunctionCall);
  o.has_delete = true;
  o.delete_from = r.rec;
  o.delete_after = after;
}

uint16_t read_start_line(Interp& in) {
  uint8_t c = current_char(in);
  if (c == cst::LineNumber || c == cst::LinePointer) {
    LineNumberRef ref = read_line_number(in);
    if (!ref.pointer) return ref.value;
    return in.ws.word(static_cast<uint16_t>(ref.value + 3));
  }
  return eval_address(in);
}

void read_options(Interp& in, ChainOptions& o) {
  if (current_char(in) != ',') return;
  uint8_t c = next_char(in);
  if (c != ',' && !is_statement_end(c)) {
    o.line = read_start_line(in);
    o.has_line = true;
  }
  if (current_char(in) != ',') return;
  next_char(in);
  if (read_all(in)) {
    o.all = true;
    if (current_char(in) != ',') return;
    next_char(in);
  }
  read_delete(in, o);
}

// Marks the variables and arrays one COMMON list names; TextPtr on the list's first byte.
void mark_list(Interp& in, Marked& m) {
  for (;;) {
    VarName name = parse_var_name(in);
    uint8_t c = current_char(in);
    if (c == '(' || c == '[') {
      uint8_t close = c == '(' ? ')' : ']';
      // The brackets may hold the number of dimensions; it is not needed.
      while (!is_statement_end(c = next_char(in)) && c != close) {
      }
      expect_char(in, close);
      if (uint16_t entry = find_array(in, name)) m.arrays.insert(entry);
    } else if (uint16_t value = find_simple_var(in, name)) {
      m.simple.insert(static_cast<uint16_t>(value - name.name_size()));
    }
    if (current_char(in) != ',') return;
    next_char(in);
  }
}

// Every COMMON statement of the program, wherever a statement may stand.
Marked mark_common(Interp& in) {
  Marked m;
  const Workspace& ws = in.ws;
  for (uint16_t rec = in.ProgramStart; next_record(in, rec) != 0; rec = next_record(in, rec)) {
    bool quotes = false, data = false, rem = false;
    uint16_t p = static_cast<uint16_t>(rec + 4);
    for (uint32_t guard = 0; guard < 0x10000 && ws.byte(p) != 0; ++guard) {
      uint8_t c = ws.byte(p);
      int step = 1;
      if (c == '"') {
        quotes = !quotes;
      } else if (c == ':' && !quotes) {
        data = false;
      } else if (!quotes && !data && !rem) {
        if (is_constant(c)) {
          step += constant_length(c);
        } else if (c == kData) {
          data = true;
        } else if (c == kRem) {
          rem = true;
        } else if (c == kExtStatement && ws.byte(static_cast<uint16_t>(p + 1)) == kCommonCode) {
          in.TextPtr = static_cast<uint16_t>(p + 1);
          next_char(in);
          mark_list(in, m);
          p = in.TextPtr > p ? in.TextPtr : static_cast<uint16_t>(p + 2);
          continue;
        } else if (c >= kFirstPrefix && ws.byte(static_cast<uint16_t>(p + 1)) != 0) {
          step = 2;
        }
      }
      p = static_cast<uint16_t>(p + step);
    }
  }
  return m;
}

// Keeps the marked entries (with ALL every one), packed from the start of their area, and
// drops the user functions: their definitions point into the text the new program replaces.
void keep_variables(Interp& in, const Marked& m, bool all) {
  Workspace& ws = in.ws;
  uint16_t to = in.SimpleVarStart;
  for (uint32_t e = in.SimpleVarStart; e < in.ArrayStart;) {
    uint16_t entry = static_cast<uint16_t>(e);
    uint16_t size = simple_entry_size(in, entry);
    if (e + size > in.ArrayStart) break;
    bool function = ws.byte(static_cast<uint16_t>(entry + 1)) & 0x80;
    if (!function && (all || m.simple.count(entry))) {
      ws.move(to, entry, size);
      to = static_cast<uint16_t>(to + size);
    }
    e += size;
  }
  const uint16_t arrays = to;
  for (uint32_t e = in.ArrayStart; e < in.ArrayEnd;) {
    uint16_t entry = static_cast<uint16_t>(e);
    uint32_t size = array_entry_size(in, entry);
    if (e + size > in.ArrayEnd) break;
    if (all || m.arrays.count(entry)) {
      ws.move(to, entry, size);
      to = static_cast<uint16_t>(to + size);
    }
    e += size;
  }
  in.ArrayStart = arrays;
  in.ArrayEnd = to;
  forget_variable_places(in);
  note_program_change(in);  // the kept entries moved
}

// Strings whose characters lie in the old program's text (or among the variables) get their
// own copy in string space: that text is about to go.
void own_strings(Interp& in) {
  std::vector<uint16_t> descs;
  for_each_string_variable(in, [&](uint16_t d) { descs.push_back(d); });
  for (uint16_t d : descs) {
    StringDesc s = read_desc(in, d);
    if (s.len == 0 || s.addr < in.ProgramStart || s.addr >= in.ArrayEnd) continue;
    uint16_t at = string_alloc(in, s.len);
    s = read_desc(in, d);  // the allocation may have moved nothing it names, but reread
    in.ws.move(at, s.addr, s.len);
    write_desc(in, d, StringDesc{s.len, at});
  }
}

// The kept variables, parked just below string space while the new program comes in.
struct Parked {
  uint16_t at = 0, simple_size = 0, size = 0;
};

Parked park_variables(Interp& in) {
  Parked p;
  p.simple_size = static_cast<uint16_t>(in.ArrayStart - in.SimpleVarStart);
  p.size = static_cast<uint16_t>(in.ArrayEnd - in.SimpleVarStart);
  p.at = static_cast<uint16_t>(in.StringFree - p.size);
  in.ws.move(p.at, in.SimpleVarStart, p.size);
  in.StringFree = p.at;
  in.ArrayStart = in.ArrayEnd = in.SimpleVarStart;
  return p;
}

void unpark_variables(Interp& in, const Parked& p) {
  if (in.SimpleVarStart > p.at) raise_error(Err::OutOfMemory);
  in.ws.move(in.SimpleVarStart, p.at, p.size);
  in.ArrayStart = static_cast<uint16_t>(in.SimpleVarStart + p.simple_size);
  in.ArrayEnd = static_cast<uint16_t>(in.SimpleVarStart + p.size);
  in.StringFree = static_cast<uint16_t>(p.at + p.size);
  forget_variable_places(in);
  note_program_change(in);
}

}  // namespace

void stmt_common(Interp& in) {
  skip_statement(in);
}

void stmt_chain(Interp& in) {
  ChainOptions o;
  if (current_char(in) == tok::Merge) {
    o.merge = true;
    next_char(in);
  }
  FileSpec spec = read_program_file_name(in);
  ProgramReader file(in, spec);  // opened before the options are read
  read_options(in, o);
  expect_statement_end(in);
  const uint8_t option_base = in.values.OptionBase;
  const bool option_base_given = in.values.OptionBaseGiven;

  Marked marked;
  if (!o.all) {
    // The scan reads the old text with the reader: its position and constant are put back.
    const uint16_t at = in.TextPtr;
    const ConstHolder constant = in.Const;
    marked = mark_common(in);
    in.TextPtr = at;
    in.Const = constant;
  }
  keep_variables(in, marked, o.all);
  own_strings(in);
  string_collect(in);
  Parked parked = park_variables(in);
  if (o.has_delete) {
    refs_to_numbers(in);
    delete_lines(in, o.delete_from, o.delete_after);
    relink_from(in, o.delete_from);
  }
  {
    // While the new program comes in, the clears it runs keep the strings and the types.
    ScopedFlag chaining(in.ChainKeepsStrings, true);
    file.read_program(o.merge);
    in.values.OptionBase = option_base;
    in.values.OptionBaseGiven = option_base_given && parked.size != 0;
    unpark_variables(in, parked);
  }
  end_io_statement(in);
  reset_data_pointer(in);
  clear_event_traps(in);
  in.Const.code = 0;  // a constant read from the old text is not one of the new program's
  if (!o.has_line) {
    in.TextPtr = static_cast<uint16_t>(in.ProgramStart - 1);
    return;
  }
  LineSearch s = find_line(in, o.line);
  if (s.kind != LineSearch::Found) raise_error(Err::IllegalFunctionCall);
  in.TextPtr = static_cast<uint16_t>(s.rec - 1);
}

}  // namespace tarvic
