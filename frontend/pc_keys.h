// The PC keys the front ends name or decode, as the keyboard delivers them: a scan code and
// the shift flags held (the BIOS makes the stored character and code from these), or a typed
// character. Shared by the terminal's key decoder and the key-script parser.
#pragma once
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace tarvic::frontend {

using platform::HostKey;

// Keys by the names the key scripts use ("F1", "UP", "PGDN", "BKSP", ...), upper case.
std::optional<HostKey> named_key(std::string_view name);

// A key with more shift flags held. Alt and Ctrl on a character key drop to its scan code:
// the BIOS decides what such a combination stores.
HostKey with_shift(HostKey k, uint8_t flags);

// The xterm modifier parameter (1 + bit 0 Shift, bit 1 Alt, bit 2 Ctrl) as shift flags.
uint8_t modifier_flags(unsigned param);

}  // namespace tarvic::frontend
