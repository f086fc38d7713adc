// Key scripts (--keys FILE): keys to type, written as text. Characters type themselves (UTF-8
// text types the PC character with that picture, é as 0x82); a line end types Enter; names in
// braces type other keys, upper or lower case:
//
//   {ENTER} {TAB} {ESC} {BKSP} {SPACE} {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {INS} {DEL}
//   {PGUP} {PGDN} {F1} ... {F10}
//   {CTRL-BREAK} and {CTRL-C}: the break key (Ctrl-C breaks as it does at the terminal)
//   {SHIFT-x} {CTRL-x} {ALT-x}, combined as in {CTRL-ALT-x}: x a key name or one character
//   {PAUSE n}: wait n timer ticks (18.2 a second) before the next key
//   {{: a "{" (a "}" alone types itself)
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace tarvic::frontend {

struct ScriptStep {
  enum class Kind { Key, Pause };
  Kind kind = Kind::Key;
  platform::HostKey key;
  uint32_t ticks = 0;  // for a pause
};

// The steps of a script; on a mistake nullopt, with `error` saying what and on which line.
std::optional<std::vector<ScriptStep>> parse_key_script(std::string_view text, std::string& error);

}  // namespace tarvic::frontend
