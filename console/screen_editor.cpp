// The screen editor's reads: the key loop with function keys and Alt keywords, reading the
// logical line back from the screen, showing a program line for editing (EDIT, the automatic
// display after a syntax error), and the screen state the screen statements change.
#include "console/screen_editor.h"

#include <array>
#include <string_view>

#include "console/console_output.h"
#include "console/screen_editor_rows.h"
#include "core/detokenizer.h"
#include "core/direct_return.h"
#include "core/error.h"
#include "core/event_traps.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/line_range.h"
#include "core/program_store.h"
#include "core/text_reader.h"
#include "machine/machine_ops.h"

namespace tarvic {

namespace {

constexpr size_t kMaxLine = 255;

// The soft keys' texts at start-up; "\r" is the carriage return that runs the command.
constexpr std::array<std::string_view, 10> kDefaultSoftKeys = {
    "LIST ",        "RUN\r",  "LOAD\"",  "SAVE\"", "CONT\r",
    ",\"LPT1:\"\r", "TRON\r", "TROFF\r", "KEY ",   "SCREEN 0,0,0\r",
};

// Alt+letter: the first keyword of each letter in the keyword list.
constexpr std::array<std::string_view, 26> kAltKeywords = {
    "AUTO",   "BSAVE", "COLOR",  "DELETE", "ELSE",  "FOR",  "GOTO",  "HEX$", "INPUT",
    "",       "KEY",   "LOCATE", "MOTOR",  "NEXT",  "OPEN", "PRINT", "",     "RUN",
    "SCREEN", "THEN",  "USING",  "VAL",    "WIDTH", "XOR",  "",      "",
};

constexpr uint8_t kCodeEnd = 0x0E;
constexpr uint16_t kCtrlBreak = 0xFF03, kPlainFE = 0xFF10, kPlain80 = 0x8080;
constexpr uint8_t kFirstFunctionKey = 0x20, kLastFunctionKey = 0x29;
// The extended keys the editor gives a meaning: they reach programs as CHR$(0) and the scan code.
constexpr uint16_t kPgUpScan = 0x49, kPgDnScan = 0x51;

uint8_t col(const Interp& in) {
  return static_cast<uint8_t>(in.ConsoleColumn + 1);
}

std::string soft_key_text(const Interp& in, unsigned k) {
  std::string s;
  uint16_t at = static_cast<uint16_t>(fixed::kSoftKeys + k * 16);
  for (unsigned i = 0; i < 15 && in.ws.byte(static_cast<uint16_t>(at + i)) != 0; ++i) {
    s.push_back(static_cast<char>(in.ws.byte(static_cast<uint16_t>(at + i))));
  }
  return s;
}

void deliver(Interp& in, std::string text) {
  in.Editor.key_text = std::move(text);
  in.Editor.key_pos = 0;
}

EditorKey editor_key(machine::KeyCode k) {
  switch (k.kind) {
    case machine::KeyKind::None:
      return {};
    case machine::KeyKind::Byte:
      return EditorKey{EditorKeyKind::Byte, k.value};
    case machine::KeyKind::Extended:
      return EditorKey{EditorKeyKind::Extended, k.value};
    case machine::KeyKind::TwoByte:
      break;
  }
  return EditorKey{EditorKeyKind::TwoByte, k.value};
}

// The keyboard layer: its events first (the break key ends the read, the printer-echo key
// toggles, trapped keys signal their traps), then a key through kbd_read.
// The events are looked at while waiting too: a break key pressed during the wait is
// swallowed by the keyboard hook, so only the poll can see it.
EditorKey keyboard_key(Interp& in) {
  namespace req = machine::keyreq;
  machine::KeyCode k;
  for (;;) {
    platform::service_interrupts(in.machine);
    for (int r; (r = machine::key_trap_request(in.layer, req::Poll)) != req::None;) {
      if (r == req::Break) return EditorKey{EditorKeyKind::TwoByte, kCtrlBreak};
      if (r == req::PrtSc) in.PrinterEcho = !in.PrinterEcho;
      if (r >= 1 && r <= 20) trap_event(in, static_cast<uint8_t>(trap::Key1 + r - 1));
    }
    k = machine::kbd_read(in.layer, false);
    if (k.kind != machine::KeyKind::None || !keyboard_can_deliver(in)) break;
    platform::idle_wait(in.machine);
  }
  return editor_key(k);
}

EditorKey next_key(Interp& in) {
  EditorState& e = in.Editor;
  if (e.expanding()) {
    return EditorKey{EditorKeyKind::Byte, static_cast<uint8_t>(e.key_text[e.key_pos++])};
  }
  EditorKey k = e.keys ? e.keys->read_key(true) : keyboard_key(in);
  if (k.kind == EditorKeyKind::None) exit_interpreter(in, ExitKind::System);
  return k;
}

void show_cursor(Interp& in) {
  const EditorState& e = in.Editor;
  uint8_t c = col(in) > e.right ? e.right : col(in);
  in.Screen.scr_set_cursor(e.insert ? machine::CursorKind::Insert : machine::CursorKind::Normal,
                           e.row, c);
}

// Step 1 of a read: where the line being typed begins.
void begin_read(Interp& in, ReadKind kind) {
  EditorState& e = in.Editor;
  e.reading = true;
  e.direct = kind == ReadKind::Direct;
  e.insert = false;
  e.prefix = false;
  if (e.edit_pending) {
    e.edit_pending = false;
    e.row = e.edit_row;
    in.ConsoleColumn = static_cast<uint8_t>(e.edit_col - 1);
  } else {
    if (e.row > e.top) set_row_link(in, static_cast<uint8_t>(e.row - 1), RowLink::End);
    if (row_marked(in, e.row)) {
      set_row_mark(in, e.row, false);
      uint8_t keep = e.row, keep_col = col(in);
      in.ConsoleColumn = static_cast<uint8_t>(e.left - 1);
      editor_code(in, 0x05);
      e.row = keep;
      in.ConsoleColumn = static_cast<uint8_t>(keep_col - 1);
    }
  }
  if (kind == ReadKind::Input) {
    e.region_start_row = e.region_end_row = e.row;
    e.region_start_col = col(in);
    e.region_end_col = static_cast<uint8_t>(col(in) - 1);
  } else {
    e.region_start_row = 0;
    e.region_end_row = 255;
  }
}

// Steps 5 to 7: the answer is seen on standard output, the cursor leaves the logical line.
void end_read(Interp& in, const std::string& line, bool keep_cursor) {
  EditorState& e = in.Editor;
  e.reading = false;
  e.prefix = false;
  e.key_text.clear();
  e.key_pos = 0;
  e.region_start_row = 0;
  e.region_end_row = 255;
  if (in.StdoutRedirected) console_mirror_write(in, line);
  if (!keep_cursor) {
    if (!in.StdoutRedirected) editor_code(in, kCodeEnd);
    console_new_line(in);
  }
  e.insert = false;
  e.direct = false;
}

// One key of a read; true at Enter, with `cancelled` set by Ctrl-Break.
bool take_key(Interp& in, EditorKey k, bool& cancelled) {
  switch (k.kind) {
    case EditorKeyKind::None:
      return false;
    case EditorKeyKind::Extended:
      // PgUp and PgDn show the program lines around the one under the cursor.
      if (k.value == kPgUpScan || k.value == kPgDnScan)
        editor_code(in, k.value == kPgUpScan ? 0x18 : 0x19);
      return false;
    case EditorKeyKind::Byte:
      if (k.value == '\r') return true;
      console_put_char(in, static_cast<uint8_t>(k.value));
      return false;
    case EditorKeyKind::TwoByte:
      break;
  }
  auto high = static_cast<uint8_t>(k.value >> 8), low = static_cast<uint8_t>(k.value);
  if (k.value == kCtrlBreak) {
    cancelled = true;
    return true;
  }
  if (k.value == kPlainFE) {
    editor_place(in, 0xFE);
  } else if (k.value == kPlain80) {
    editor_place(in, 0x80);
  } else if (high == 0x80) {
    editor_expand_key(in, k.value, in.Editor.direct);
  } else {
    console_put_char(in, high);
    console_put_char(in, low);
  }
  return false;
}

}  // namespace

void screen_editor_start(Interp& in) {
  for (unsigned k = 0; k < kDefaultSoftKeys.size(); ++k) {
    uint16_t at = static_cast<uint16_t>(fixed::kSoftKeys + k * 16);
    in.ws.fill(at, 0, 16);
    in.ws.copy_in(at, kDefaultSoftKeys[k].data(),
                  static_cast<uint32_t>(kDefaultSoftKeys[k].size()));
  }
  editor_set_width(in, in.Screen.scr_width());
}

bool screen_editor_active(const Interp& in) {
  return (in.Editor.keys != nullptr || in.Editor.use_keyboard) && !in.StdinRedirected;
}

std::optional<std::string> screen_read_line(Interp& in, ReadKind kind, bool keep_cursor) {
  begin_read(in, kind);
  bool cancelled = false;
  for (;;) {
    if (!in.Editor.expanding()) show_cursor(in);
    if (take_key(in, next_key(in), cancelled)) break;
  }
  std::string line = cancelled ? std::string() : editor_read_back(in);
  if (kind == ReadKind::Direct) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
  }
  end_read(in, cancelled ? std::string() : line, keep_cursor && !cancelled);
  if (cancelled) return std::nullopt;
  return line;
}

bool editor_expand_key(Interp& in, uint16_t two_byte_code, bool alt_words) {
  auto high = static_cast<uint8_t>(two_byte_code >> 8), low = static_cast<uint8_t>(two_byte_code);
  if (high != 0x80) return false;
  std::string text;
  if (low >= kFirstFunctionKey && low <= kLastFunctionKey)
    text = soft_key_text(in, low - kFirstFunctionKey);
  else if (alt_words && !(text = alt_keyword(low)).empty())
    text.push_back(' ');
  if (text.empty()) return false;
  deliver(in, std::move(text));
  return true;
}

std::optional<EditorKey> editor_program_key(Interp& in, bool wait) {
  EditorState& e = in.Editor;
  if (e.expanding()) {
    return EditorKey{EditorKeyKind::Byte, static_cast<uint8_t>(e.key_text[e.key_pos++])};
  }
  if (e.keys) {
    EditorKey k = e.keys->read_key(wait);
    if (k.kind != EditorKeyKind::None) return k;
    if (wait) exit_interpreter(in, ExitKind::System);
    return std::nullopt;
  }
  if (wait) in.Screen.scr_set_cursor(machine::CursorKind::Program, e.row, col(in));
  for (;;) {
    machine::KeyCode k = machine::kbd_read(in.layer, false);
    if (k.kind != machine::KeyKind::None) return editor_key(k);
    if (!wait) return std::nullopt;
    if (in.layer.attention) {
      // The break key stops the program once the statement has ended; the expression that
      // waits here still holds its part of the stack.
      uint16_t sp = in.SP;
      bool running = event_poll(in);
      in.SP = sp;
      if (!running) return std::nullopt;
    }
    if (!keyboard_can_deliver(in)) exit_interpreter(in, ExitKind::System);
    platform::idle_wait(in.machine);
  }
}

std::string editor_read_back(Interp& in) {
  EditorState& e = in.Editor;
  bool region = e.region_start_row != 0;
  uint8_t r = e.row > e.bottom ? e.row : line_first_row(in, e.row);
  if (region && r < e.region_start_row && e.row >= e.region_start_row) r = e.region_start_row;
  uint8_t c = region && r == e.region_start_row ? e.region_start_col : e.left;
  std::string out;
  for (;; ++r, c = e.left) {
    uint8_t end = row_length(in, r);
    if (region && r == e.region_end_row && end > e.region_end_col) end = e.region_end_col;
    for (int k = c; k <= end && out.size() < kMaxLine; ++k) {
      out.push_back(static_cast<char>(in.Screen.scr_read_char(r, static_cast<uint8_t>(k))));
    }
    RowLink link = row_link(in, r);
    if (link == RowLink::LineFeed && out.size() < kMaxLine) out.push_back('\n');
    if (link == RowLink::End || out.size() >= kMaxLine || r >= e.bottom) break;
    if (region && r >= e.region_end_row) break;
  }
  e.region_start_row = 0;
  e.region_end_row = 255;
  return out;
}

bool edit_line(Interp& in, uint16_t number, bool at_error) {
  LineSearch s = find_line(in, number);
  if (s.kind != LineSearch::Found) return false;
  EditorState& e = in.Editor;
  uint16_t text = static_cast<uint16_t>(s.rec + 4);
  DetokenizedLine d = detokenize_line(in, text);
  std::string listed = listed_text(in, d);
  console_ensure_new_line(in);
  if (console_wrap_pending(in)) console_new_line(in);
  e.edit_pending = true;
  e.edit_row = e.row;
  e.edit_col = col(in);
  std::string head = std::to_string(number);
  if (number != 0 && in.ws.byte(text) != '\t') head.push_back(' ');
  console_write(in, head);
  // Written as a listing: a line feed in the text continues the logical line on a new row.
  bool was_listing = e.listing;
  e.listing = true;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (listed[i] == '\n') editor_code(in, 0x05);  // as LIST: nothing of the old row stays
    console_put_char(in, static_cast<uint8_t>(listed[i]));
    if (at_error && d.error_column >= 0 && i == static_cast<size_t>(d.error_column)) {
      e.edit_row = e.placed_row;
      e.edit_col = e.placed_col;
    }
  }
  e.listing = was_listing;
  // What stood on the screen after the listed text goes with it.
  editor_code(in, 0x05);
  if (!screen_editor_active(in)) {
    e.edit_pending = false;
    console_new_line(in);
  }
  return true;
}

void show_syntax_error_line(Interp& in) {
  if (!screen_editor_active(in) || in.ErrLine >= kStartupLine) return;
  edit_line(in, in.ErrLine, true);
}

void stmt_edit(Interp& in) {
  uint16_t n = read_line_or_dot(in);
  uint8_t c = current_char(in);
  if (c != 0 && c != ':') raise_error(Err::IllegalFunctionCall);
  if (in.ProtectedProgram) raise_error(Err::IllegalFunctionCall);
  if (find_line(in, n).kind != LineSearch::Found) raise_error(Err::UndefinedLine);
  in.DotLine = n;
  edit_line(in, n);
  return_to_direct_mode(in, false);
}

uint8_t editor_column(const Interp& in) {
  return col(in);
}

void editor_set_cursor(Interp& in, uint8_t row, uint8_t column) {
  in.Editor.row = row;
  in.ConsoleColumn = static_cast<uint8_t>(column - 1);
}

void editor_set_width(Interp& in, uint8_t width) {
  EditorState& e = in.Editor;
  in.ConsoleWidth = width;
  e.rows = machine::kScreenRows;
  e.top = 1;
  e.bottom = static_cast<uint8_t>(e.rows - 1);
  e.left = 1;
  e.right = width;
  in.Screen.scr_set_window(e.left, e.top, e.right, e.bottom);
  rows_reset(in, 1, 26);
  editor_set_cursor(in, 1, 1);
}

bool editor_set_window(Interp& in, uint8_t top, uint8_t bottom, uint8_t left, uint8_t right) {
  EditorState& e = in.Editor;
  if (top < 1 || bottom > e.rows || top > bottom) return false;
  if (left < 1 || right > in.ConsoleWidth || left > right) return false;
  e.top = top;
  e.bottom = bottom;
  e.left = left;
  e.right = right;
  in.Screen.scr_set_window(left, top, right, bottom);
  return true;
}

void editor_show_key_line(Interp& in) {
  in.Screen.key_line_show(machine::SoftKeySlots(in.ws.data() + fixed::kSoftKeys,
                                                machine::kSoftKeyCount * machine::kSoftKeySlot));
}

std::string alt_keyword(uint8_t letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return {};
  return std::string(kAltKeywords[letter - 'A']);
}

}  // namespace tarvic
