// The state of values, variables and strings that is not in the Workspace pointers: the
// temporary-descriptor stack, OPTION BASE, the overflow-message flag and the user-function
// depth. Interp holds one of these as `values`. The user-visible parts (TypeTable, the
// temporary descriptors, the parameter blocks) live in the Workspace's fixed area, at the
// addresses below, because VARPTR, PEEK and NumAcc's descriptor addresses reach them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "values/decoded_cache.h"
#include "values/variable_cache.h"

namespace tarvic {
struct Interp;

namespace vfixed {
// The values block of the fixed area (see fixed::kValuesArea).
inline constexpr uint16_t kBase = 0x0600;
inline constexpr uint16_t kTypeTable = kBase;       // 26 ValueType bytes, A..Z
inline constexpr uint16_t kEmptyDesc = kBase + 26;  // a StringDesc of length 0
inline constexpr uint16_t kTempSlots = kBase + 29;  // ten 3-byte StringDescs
inline constexpr uint16_t kTempSlotCount = 10;
inline constexpr uint16_t kTempSlotsEnd = kTempSlots + 3 * kTempSlotCount;
inline constexpr uint16_t kParamBlock = kTempSlotsEnd;      // link, size, entries
inline constexpr uint16_t kParamBuild = kParamBlock + 103;  // size, entries
inline constexpr uint16_t kParamCapacity = 99;              // bytes of entries in each
inline constexpr uint16_t kEnd = kParamBuild + 101;
static_assert(kEnd - kBase <= 0x120, "the values block has 0x120 bytes");
}  // namespace vfixed

struct ValuesState {
  uint16_t TempNext = vfixed::kTempSlots;  // the next free temporary slot
  uint8_t OptionBase = 0;
  bool OptionBaseGiven = false;
  // The overflow message was shown while Interp::SuppressOverflowMessage was set: later
  // overflows of the same function call stay silent.
  bool OverflowShown = false;
  uint16_t FnDepth = 0;  // user-function calls in progress: ParamBlock is searched first
  uint8_t LastChr = 0;   // the code CHR$ made last (the console's tab handling reads it)
  // Host-side guard of the evaluator's recursion (the Workspace stack is the designed limit;
  // this only keeps a huge CLEAR stack from exhausting the host's).
  uintptr_t HostStackBase = 0;
  uint16_t EvalDepth = 0;
  // Scratch of the garbage collector: (string address, descriptor address) pairs.
  std::vector<std::pair<uint16_t, uint16_t>> CollectScratch;
  // Where names at text positions were last found (values/variable_cache.h).
  VarCache var_cache;
  // The decoded forms of the program's expressions and assignments (values/decoded_form.h).
  DecodedCache decoded;
  // The decoded forms of string expressions and assignments (values/decoded_string.cpp).
  StringFormCache string_forms;
};

// The clear's share (CLEAR, NEW, RUN, loading): every TypeTable entry single precision and
// OPTION BASE 0, not yet given. A CHAIN that keeps its variables skips it.
void reset_values(Interp& in);
// The stack reset's share: no temporary strings, no user function running.
void reset_value_stack(Interp& in);

}  // namespace tarvic
