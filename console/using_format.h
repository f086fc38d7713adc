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

// A whole format scanned once: its pieces in order, each run of literal characters one step
// whose text is in `literals`. A format is at most 255 characters, so it has at most 255 steps.
struct UsingPlan {
  struct Step {
    UsingPieceKind kind;  // Literal: a run of literal characters
    uint8_t width;        // String: the field width
    UsingField field;     // Numeric: the field
    uint8_t literal_at;   // Literal: the run's first character in `literals`
    uint8_t literal_len;  // Literal: its length
  };
  Step steps[255];
  uint8_t step_count = 0;
  uint8_t literals[255];
};

// The plans of the last few formats PRINT USING met, keyed by their bytes and the currency
// character: a loop printing with a constant format scans it once. A plan is a function of
// those bytes alone, so a slot is never stale.
class UsingPlanCache {
 public:
  const UsingPlan& plan(const uint8_t* fmt, size_t len, uint8_t currency);

 private:
  static constexpr int kSlots = 4;
  struct Slot {
    uint8_t key[255];
    uint8_t len = 0;  // 0: empty (a format is never empty)
    uint8_t currency = 0;
    UsingPlan plan;
  };
  Slot slots_[kSlots];
  int next_ = 0;  // the slot the next new format replaces
};

// The plan of a format, scanned piece by piece (what UsingPlanCache keeps).
void make_using_plan(const uint8_t* fmt, size_t len, uint8_t currency, UsingPlan& plan);

}  // namespace tarvic
