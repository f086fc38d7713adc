/*
 * Turns the critical error last stored in the interpreter state into a number or a string,
 * choosing by whether a "$" follows the token.
 */
#include "files/dos_commands_erdev.h"

#include <string>

#include "core/interp.h"
#include "core/text_reader.h"
#include "values/eval_arith.h"
#include "values/strings.h"

namespace tarvic {

namespace {
constexpr uint16_t kCharacterDevice = 0x8000;  // bit 15 of a device's attribute word
constexpr size_t kDeviceNameLength = 8;
}  // namespace

uint16_t erdev_value(uint8_t code, uint16_t attribute) {
  // Code 2 with attribute 0x8013 gives the high byte 0x83 and the result 0x8302, which fn_erdev
  // returns as the negative integer -31998.
  uint8_t high = static_cast<uint8_t>(((attribute >> 13) & 7) << 5 | (attribute & 0x0F));
  return static_cast<uint16_t>(high << 8 | code);
}

Value fn_erdev(Interp& in, FnArgs&) {
  if (current_char(in) != '$') {
    // An empty name, not a zero code, means that no error is recorded.
    if (in.CriticalDevice.empty()) return int_value(0);
    return int_value(static_cast<int16_t>(erdev_value(in.CriticalCode, in.CriticalAttribute)));
  }
  next_char(in);
  // A character device by its 8-character name, a disk as "A:".
  std::string name = in.CriticalDevice;
  if (!name.empty() && (in.CriticalAttribute & kCharacterDevice))
    name.resize(kDeviceNameLength, ' ');
  return string_value(string_from_bytes(in, reinterpret_cast<const uint8_t*>(name.data()),
                                        static_cast<uint16_t>(name.size())));
}

}  // namespace tarvic
