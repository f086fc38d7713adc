// The window's keys as PC keys, through the key table the terminal and the key scripts use
// (frontend/pc_keys.h): SDL key-down events for the keys without a character and for Ctrl
// and Alt combinations, SDL text input for typed characters (in the PC character set).
#pragma once
#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace tarvic::frontend {

// The BIOS shift flags of SDL's modifier state.
uint8_t shift_flags(uint16_t sdl_mod);

// A key going down; nothing when the key is typed through text input (or has no PC key).
std::optional<platform::HostKey> key_down(SDL_Keycode sym, uint16_t sdl_mod);

// Whether text input should be taken while these modifiers are held (Ctrl and Alt keys come
// through key_down; AltGr, which is both, types its characters).
bool takes_text(uint16_t sdl_mod);

// Typed text (UTF-8) as keys: characters of the PC set, line ends as Enter; others dropped.
void text_keys(std::string_view utf8, std::vector<platform::HostKey>& keys);

}  // namespace tarvic::frontend
