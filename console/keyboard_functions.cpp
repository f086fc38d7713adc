#include "console/keyboard_functions.h"

#include "console/line_input.h"
#include "console/screen_editor.h"
#include "console/screen_editor_state.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "files/file_io.h"
#include "machine/machine_ops.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/strings.h"

namespace tarvic {

namespace {

constexpr uint16_t kPlainFE = 0xFF10, kPlain80 = 0x8080, kPlainFF = 0xFFFF;

// The two-byte codes that stand for the characters 0xFE, 0x80 and 0xFF; 0 for any other.
uint8_t plain_character(uint16_t two_byte_code) {
  switch (two_byte_code) {
    case kPlainFE:
      return 0xFE;
    case kPlain80:
      return 0x80;
    case kPlainFF:
      return 0xFF;
    default:
      return 0;
  }
}

// INKEY$'s characters for a key: the character, or 0 and the PC scan code. Empty when the key
// gives none: a code the key table does not name is dropped, and a function key's text (or,
// in direct mode, an Alt keyword) is delivered by the next keys instead.
std::string inkey_text(Interp& in, EditorKey k) {
  switch (k.kind) {
    case EditorKeyKind::None:
      return {};
    case EditorKeyKind::Byte:
      return std::string(1, static_cast<char>(k.value));
    case EditorKeyKind::Extended:
      return std::string{'\0', static_cast<char>(k.value)};
    case EditorKeyKind::TwoByte:
      break;
  }
  if (uint8_t c = plain_character(k.value)) return std::string(1, static_cast<char>(c));
  if (editor_expand_key(in, k.value, in.CurrentLine == kDirectLine)) return {};
  uint8_t scan = machine::scan_code_of(k.value);
  if (scan == 0) return {};
  return std::string{'\0', static_cast<char>(scan)};
}

Value string_result(Interp& in, const std::string& s) {
  if (s.empty()) return string_value(string_push_temp(in, StringDesc{}));
  return string_value(string_from_bytes(in, reinterpret_cast<const uint8_t*>(s.data()),
                                        static_cast<uint16_t>(s.size())));
}

}  // namespace

bool keyboard_key_byte(Interp& in, bool wait, uint8_t& byte) {
  EditorState& e = in.Editor;
  if (e.pushed_key) {
    byte = *e.pushed_key;
    e.pushed_key.reset();
    return true;
  }
  std::optional<EditorKey> k = editor_program_key(in, wait);
  if (!k) return false;
  if (k->kind == EditorKeyKind::Byte) {
    byte = static_cast<uint8_t>(k->value);
  } else if (k->kind == EditorKeyKind::Extended) {
    byte = 0;
    e.pushed_key = static_cast<uint8_t>(k->value);
  } else if (uint8_t c = plain_character(k->value)) {
    byte = c;
  } else {  // high byte first, as the keyboard layer gives them
    byte = static_cast<uint8_t>(k->value >> 8);
    e.pushed_key = static_cast<uint8_t>(k->value);
  }
  return true;
}

Value fn_inkey(Interp& in, FnArgs&) {
  uint8_t key = 0;
  if (!screen_editor_active(in)) {
    if (!read_console_key(in, false, key)) return string_result(in, {});
    return string_value(string_from_bytes(in, &key, 1));
  }
  EditorState& e = in.Editor;
  if (e.pushed_key) {
    key = *e.pushed_key;
    e.pushed_key.reset();
    return string_value(string_from_bytes(in, &key, 1));
  }
  // Each key is taken once: a dropped code or the start of a text asks again.
  for (;;) {
    std::optional<EditorKey> k = editor_program_key(in, false);
    if (!k) return string_result(in, {});
    std::string s = inkey_text(in, *k);
    if (!s.empty()) return string_result(in, s);
  }
}

Value fn_input_string(Interp& in, FnArgs&) {
  expect_char(in, '$');
  expect_char(in, '(');
  int16_t n = eval_int(in);
  if (n < 1 || n > 255) raise_error(Err::IllegalFunctionCall);
  if (current_char(in) == ',') {
    next_char(in);
    return input_string_file(in, n);
  }
  expect_char(in, ')');
  uint16_t desc = string_new_temp(in, static_cast<uint16_t>(n));
  uint16_t at = string_at(in, desc).addr;
  for (int16_t i = 0; i < n; ++i) {
    uint8_t key = 0;
    if (!read_console_key(in, true, key)) {  // the break key stopped the program
      StringDesc d = read_desc(in, desc);
      d.len = static_cast<uint8_t>(i);
      write_desc(in, desc, d);
      break;
    }
    in.ws.set_byte(static_cast<uint16_t>(at + i), key);
  }
  return string_value(desc);
}

}  // namespace tarvic
