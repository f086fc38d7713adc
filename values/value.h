// An evaluated value: a number, or a string named by the Workspace address of its StringDesc
// (a temporary slot, a variable's descriptor or an array element's descriptor).
#pragma once
#include <cstdint>

#include "values/number.h"

namespace tarvic {

// StringDesc in the Workspace: 3 bytes, the length then the 16-bit address of the first byte.
struct StringDesc {
  uint8_t len = 0;
  uint16_t addr = 0;
};

struct Value {
  ValueType type = ValueType::Integer;
  Number num;         // type Integer, Single or Double
  uint16_t desc = 0;  // type String: address of the descriptor
  bool is_string() const { return type == ValueType::String; }
};

}  // namespace tarvic
