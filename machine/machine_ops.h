// MachineOps: the fixed, ordered table of the 35 entries through which the core reaches the
// hardware. Entries are addressed by position: a port to another machine replaces the entries
// and keeps the table. No entry raises an interpreter error; failures come back as a flag or a
// status code that the caller maps to an error number.
//
// Entries whose hardware is not on the stand-in machine yet answer as absent hardware does:
// the serial ports are absent (com_open answers 0xFF). The graphics entries 6-30 are
// machine/gfx_ops.h.
#pragma once
#include <cstdint>

#include "machine/machine_layer.h"

namespace tarvic::machine {

// com_open's parameter block.
struct ComParams {
  uint8_t port = 0;  // 0 = COM1, 1 = COM2
  uint16_t baud = 300;
  uint8_t data_bits = 7, parity = 0, stop_bits = 0;
  uint16_t cts_timeout = 0, dsr_timeout = 0, cd_timeout = 0;
  uint8_t options = 0;
};
struct ComRead {
  uint8_t status = 0;  // 0, or a line-error code
  bool no_data = true;
  uint8_t byte = 0;
};
struct ComCount {
  uint16_t free = 0, waiting = 0;
};
// A graphics cursor handed out opaquely: (offset, mask) or (X, Y) by the kind of mode.
struct GfxPosition {
  uint16_t a = 0, b = 0;
};
struct BlockSize {
  bool failed = false;
  uint16_t bytes = 0, row_bits = 0;
};
struct Aspect {
  uint16_t numerator = 1, denominator = 1;
};
struct ScanResult {
  uint16_t count = 0;
  bool changed = false;
  uint16_t skip_left = 0;  // gfx_scan_right only
  GfxPosition start;       // gfx_scan_right only
};
struct SoundRequest {
  int code = 0;  // -4 .. 6
  uint8_t voice = 0;
  uint16_t args[4] = {};
};
struct SoundResult {
  bool failed = false;
  uint8_t code = 0;  // 1 queue full, 2 bad request or voice, 3 frequency out of range
  uint16_t value = 0;
};
// kbd_read's answer: no key, a one-byte character, the extended form (marker 0xFE with a
// value 0-255), or a two-byte code whose high byte is 0x80 or 0xFF.
enum class KeyKind : uint8_t { None, Byte, Extended, TwoByte };
struct KeyCode {
  KeyKind kind = KeyKind::None;
  uint16_t value = 0;
  friend bool operator==(KeyCode, KeyCode) = default;
};

struct MachineOps {
  using L = MachineLayer&;
  uint8_t (*com_open)(L, const ComParams&);               // 1
  ComRead (*com_read_byte)(L, uint8_t port);              // 2
  ComCount (*com_input_count)(L, uint8_t port);           // 3
  uint8_t (*com_write_byte)(L, uint8_t port, uint8_t b);  // 4
  uint8_t (*com_close)(L, uint8_t port);                  // 5
  void (*gfx_step_right)(L);                              // 6
  void (*gfx_step_left)(L);                               // 7
  void (*gfx_step_up)(L);                                 // 8
  bool (*gfx_step_up_clipped)(L);                         // 9: false = failed
  uint8_t (*gfx_read_pixel)(L);                           // 10
  void (*gfx_write_pixel)(L);                             // 11
  uint8_t (*gfx_bits_per_pixel)(L);                       // 12
  void (*gfx_block_begin)(L, uint16_t array, uint16_t row_bits, bool put, uint8_t action);  // 13
  void (*gfx_block_read_row)(L);                                                            // 14
  void (*gfx_block_write_row)(L);                                                           // 15
  void (*gfx_set_border_colour)(L, uint8_t colour);                                         // 16
  void (*gfx_row_limits)(L);                                                                // 17
  BlockSize (*gfx_block_size)(L, uint16_t width, uint16_t height);                          // 18
  uint8_t (*gfx_plane_count)(L);                                                            // 19
  void (*gfx_set_colour)(L, uint8_t colour);                                                // 20
  void (*gfx_set_position)(L, GfxPosition);                                                 // 21
  GfxPosition (*gfx_get_position)(L);                                                       // 22
  void (*gfx_step_down)(L);                                                                 // 23
  bool (*gfx_step_down_clipped)(L);  // 24: false = failed
  Aspect (*gfx_aspect)(L);           // 25
  void (*gfx_set_clip)(L, int16_t left, int16_t right, int16_t top, int16_t bottom);  // 26
  void (*gfx_map_point)(L, int16_t x, int16_t y);                                     // 27
  void (*gfx_fill_run)(L, uint16_t n);                                                // 28
  ScanResult (*gfx_scan_left)(L);                                                     // 29
  ScanResult (*gfx_scan_right)(L, uint16_t skip);                                     // 30
  uint8_t (*printer_write_byte)(L, uint8_t printer, uint8_t b);  // 31: 0 written, else a status
  void (*machine_suspend)(L);                                    // 32
  void (*machine_resume)(L);                                     // 33
  SoundResult (*sound_request)(L, const SoundRequest&);          // 34
  KeyCode (*kbd_read)(L, bool wait);                             // 35
};

inline constexpr int kMachineOpsEntries = 35;
static_assert(sizeof(MachineOps) == kMachineOpsEntries * sizeof(void (*)()),
              "the table has exactly its 35 entries");

// The stand-in machine's table.
const MachineOps& machine_ops();

// Entries the table holds, for callers and tests that name them.
void machine_suspend(MachineLayer& m);
void machine_resume(MachineLayer& m);
KeyCode kbd_read(MachineLayer& m, bool wait);
// The keys typed and not yet read: the keyboard's strokes are taken into the BIOS buffer first.
unsigned kbd_waiting(MachineLayer& m);
// kbd_read's translation of one BIOS key (character, scan code).
KeyCode translate_key(uint8_t ch, uint8_t scan_code);
// The key table read backwards for INKEY$: the PC scan code of an Alt letter, function key or
// editing key's two-byte code; 0 for any other code.
uint8_t scan_code_of(uint16_t two_byte_code);

}  // namespace tarvic::machine
