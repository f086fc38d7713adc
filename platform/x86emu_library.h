// The processor core's library (libx86emu), loaded at the first machine-code routine: most runs
// call none, and mapping it cost every start some 0.2 ms.
#pragma once
#include <x86emu.h>

#include <string>

#include "platform/shared_library.h"

namespace tarvic::platform {

#define TARVIC_X86EMU_FUNCTIONS(X)                                       \
  X(x86emu_new)                                                          \
  X(x86emu_done) X(x86emu_run) X(x86emu_stop) X(x86emu_set_code_handler) \
      X(x86emu_set_intr_handler) X(x86emu_set_memio_handler) X(x86emu_set_seg_register)

struct X86emuLibrary {
  TARVIC_X86EMU_FUNCTIONS(TARVIC_LIBRARY_POINTER)
};

// The library, loaded at the first call; nullptr when it cannot be, with the reason in *why.
const X86emuLibrary* x86emu_library(std::string* why = nullptr);
// For code that runs only once x86emu_library() has succeeded (the core exists).
inline const X86emuLibrary& x86emu() {
  return *x86emu_library();
}

}  // namespace tarvic::platform
