// The PRINT USING format string: recognising its literal text and its fields. Pure: the
// statement (print_using.cpp) walks the format piece by piece and supplies the values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "values/number_text.h"

namespace tarvic {

enum class UsingPieceKind : uint8_t {
  Literal,    // one character written as it stands
  Numeric,    // a number through format_field
  String,     // the first `width` characters, blank-padded
  StringAll,  // "&": the whole string
};

struct UsingPiece {
  UsingPieceKind kind = UsingPieceKind::Literal;
  size_t length = 0;  // format characters the piece takes
  uint8_t ch = 0;     // Literal: the character
  uint8_t width = 0;  // String: the field width
  UsingField field;   // Numeric: the field
};

// A numeric field of this many positions or more is error 5 "Illegal function call".
inline constexpr int kMaxFieldPositions = 25;

// The piece that starts at fmt[pos] (pos < len). `currency` is the currency character.
UsingPiece scan_using_piece(const uint8_t* fmt, size_t len, size_t pos, uint8_t currency);

}  // namespace tarvic
