// The screen editor's state: the cursor row (the column is Interp::ConsoleColumn), the text
// window, the input region, the read's flags, and where its keys come from. The row table
// and the soft-key texts live in the Workspace (console/screen_editor_rows.h, fixed::kSoftKeys).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tarvic {

// A key as the keyboard layer's kbd_read hands it over: nothing, a one-byte character, the
// extended form (0xFE with a value 0-255), or a two-byte code (high byte 0x80 or 0xFF).
enum class EditorKeyKind : uint8_t { None, Byte, Extended, TwoByte };
struct EditorKey {
  EditorKeyKind kind = EditorKeyKind::None;
  uint16_t value = 0;
};

// Where the editor takes its keys from while it reads a line on the screen. The front end
// installs one over the keyboard layer; tests install a scripted one. A waiting read that
// gets no key means no key can ever come: the interpreter leaves as at the end of input.
class EditorKeys {
 public:
  virtual ~EditorKeys() = default;
  virtual EditorKey read_key(bool wait) = 0;
};

struct EditorState {
  // Cursor row (1-based); may stand below the window's bottom after LOCATE 25.
  uint8_t row = 1;
  uint8_t rows = 25;
  // The text window (1-based, inclusive); the last screen row holds the function-key line.
  uint8_t top = 1, bottom = 24, left = 1, right = 80;

  // The input region of an INPUT-type read: where the answer starts and the farthest place
  // typed. Start row 0 means open (a direct-mode read, or no read).
  uint8_t region_start_row = 0, region_start_col = 0;
  uint8_t region_end_row = 255, region_end_col = 0;

  bool insert = false;   // insert mode
  bool reading = false;  // a read is in progress: typed characters are translated
  bool direct = false;   // the read is a direct-mode one
  bool prefix = false;   // a 255 arrived during a read: the next byte is an editor code
  bool listing = false;  // LIST is writing to the console: a 255 announces an editor code

  // After edit_line: where the next direct-mode read puts the cursor.
  bool edit_pending = false;
  uint8_t edit_row = 0, edit_col = 0;

  // The position of the last character placed (for edit_line's error position).
  uint8_t placed_row = 0, placed_col = 0;

  // Every character also goes to standard output: with it redirected, and as long as no
  // front end draws the screen from the text memory.
  bool mirror = true;
  bool mirror_off = false;  // a stretch of output that standard output already has

  // A function key's or an Alt keyword's text being delivered as if typed.
  std::string key_text;
  size_t key_pos = 0;
  bool expanding() const { return key_pos < key_text.size(); }
  // The second byte of a two-byte key that INPUT$ had no room for: the next key read gives it.
  std::optional<uint8_t> pushed_key;

  // Where keys come from: a key source, or the keyboard layer (kbd_read) once a front end
  // feeds it. Neither: typed lines come from standard input as plain lines.
  EditorKeys* keys = nullptr;
  bool use_keyboard = false;
};

}  // namespace tarvic
