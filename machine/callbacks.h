// The callbacks from the machine layer into the core: the only ways the machine layer reaches
// back. The queue callbacks are the free functions of byte_queue.h; the others are this
// interface, which the core implements as its parts arrive. The defaults answer as a core
// with only text modes and no sound would.
#pragma once
#include <cstdint>

namespace tarvic::machine {

class ByteQueue;

class MachineCallbacks {
 public:
  virtual ~MachineCallbacks() = default;
  // Copies n bytes of the record of the current graphics mode (indexed by its graphics index)
  // to dst; false in a text mode (nothing copied).
  virtual bool copy_mode_record(const uint8_t* const* /*records*/, uint16_t /*n*/,
                                uint8_t* /*dst*/) {
    return false;
  }
  virtual void set_graphics_attribute(uint8_t /*colour*/) {}
  // The note queue of voice 0-3; nullptr when there is none.
  virtual ByteQueue* voice_queue(uint8_t /*voice*/) { return nullptr; }
  // Makes the Workspace addressable; interrupt handlers call it first.
  virtual uint16_t workspace_segment() { return 0; }
  // Lets the core look at the keyboard (Ctrl-Break) while an entry waits; true on a break.
  virtual bool keyboard_break_poll() { return false; }
  virtual bool is_graphics_mode() { return false; }
  virtual void update_bits_per_pixel() {}
  virtual void update_cursor(uint8_t /*kind*/, uint8_t /*row*/, uint8_t /*column*/) {}
  virtual void display_select() {}
  virtual void music_reset() {}
};

}  // namespace tarvic::machine
