/*
 * Loads libx86emu into a function-local static, so the first call does the work and later calls
 * get the same outcome, even a failure.
 */
#include "platform/x86emu_library.h"

namespace tarvic::platform {

namespace {

std::string fill(void* handle, X86emuLibrary& t) {
  TARVIC_X86EMU_FUNCTIONS(TARVIC_LIBRARY_LOOK_UP)
  return "";
}

}  // namespace

const X86emuLibrary* x86emu_library(std::string* why) {
  static const LoadedLibrary<X86emuLibrary> loaded =
      load_library<X86emuLibrary>({"libx86emu.so.3", "libx86emu.so"}, fill);
  return loaded.get(why);
}

}  // namespace tarvic::platform
