#include "platform/dos.h"

namespace tarvic::platform {

bool Dos::device_info(uint16_t handle, uint16_t& info) const {
  switch (handle) {
    case 0:  // a terminal is the console device; a file or pipe is a file on drive C:
      info = console_.stdin_is_terminal() ? (kDevIsDevice | kDevConsoleIn) : 0x0002;
      return true;
    case 1:
      info = console_.stdout_is_terminal() ? (kDevIsDevice | kDevConsoleOut) : 0x0002;
      return true;
    default:
      return false;
  }
}

void Dos::write_dollar_string(std::string_view text) {
  size_t end = text.find('$');
  if (end == std::string_view::npos) end = text.size();
  console_.write(reinterpret_cast<const uint8_t*>(text.data()), end);
}

}  // namespace tarvic::platform
