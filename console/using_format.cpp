/*
 * Reads a PRINT USING format from left to right and turns it into steps that can be replayed with
 * new values. scan_using_piece recognises the piece at one position and reports how many
 * characters it took; make_using_plan repeats this to the end of the format, joining neighbouring
 * literals. UsingPlanCache runs the scan only for a format and currency it does not hold. Callers
 * must keep formats within 255 characters, the size of the buffers.
 */
#include "console/using_format.h"

#include <cstring>

namespace tarvic {

namespace {

// UsingField flag bits.
constexpr uint8_t kFieldMode = 0x80, kThousands = 0x40, kAsteriskFill = 0x20, kCurrency = 0x10,
                  kShowSign = 0x08, kSignAfter = 0x04, kExponent = 0x01;

struct Format {
  const uint8_t* p;
  size_t len;
  uint8_t currency;
  // The bounds test comes first, so looking ahead past the end is simply no match.
  bool at(size_t i, uint8_t c) const { return i < len && p[i] == c; }
};

UsingPiece literal(uint8_t c, size_t length) {
  UsingPiece piece;
  piece.ch = c;
  piece.length = length;
  return piece;
}

bool starts_numeric(const Format& f, size_t i) {
  if (f.at(i, '#')) return true;
  // A point opens a field just when # follows, an asterisk or currency character just when
  // doubled; otherwise they are text.
  if (f.at(i, '.')) return f.at(i + 1, '#');
  if (f.at(i, '*')) return f.at(i + 1, '*');
  return f.at(i, f.currency) && f.at(i + 1, f.currency);
}

// A numeric field from fmt[i]; `plus` when a held "+" at i - 1 is its leading sign.
UsingPiece numeric(const Format& f, size_t i, bool plus) {
  size_t start = plus ? i - 1 : i;
  // A leading plus and the decimal point take positions too: +##.## gives before 3, after 3 and
  // length 6.
  int before = plus ? 1 : 0, after = 0;
  uint8_t flags = kFieldMode | (plus ? kShowSign : 0);
  if (f.at(i, '*')) {
    flags |= kAsteriskFill;
    before += 2;
    i += 2;
    if (f.at(i, f.currency)) {
      flags |= kCurrency;
      ++before;
      ++i;
    }
  } else if (!f.at(i, '#') && !f.at(i, '.')) {  // the doubled currency character
    flags |= kCurrency;
    before += 2;
    i += 2;
  }
  for (; f.at(i, '#') || f.at(i, ','); ++i) {
    if (f.p[i] == ',') flags |= kThousands;
    ++before;
  }
  if (f.at(i, '.')) {
    for (after = 1, ++i; f.at(i, '#'); ++i) ++after;
  }
  // Fewer than four carets are no exponent and are left for the next scan.
  if (f.at(i, '^') && f.at(i + 1, '^') && f.at(i + 2, '^') && f.at(i + 3, '^')) {
    flags |= kExponent;
    i += 4;
  }
  // A field that opened with a plus takes no closing sign; a sign found here is left for the next
  // scan.
  if (!plus && (f.at(i, '-') || f.at(i, '+'))) {
    flags |= f.p[i] == '+' ? (kShowSign | kSignAfter) : kSignAfter;
    ++i;
  }
  UsingPiece piece;
  piece.kind = UsingPieceKind::Numeric;
  piece.length = i - start;
  // The counts are kept in 8 bits; a format is at most 255 characters, so they fit.
  piece.field.before = static_cast<uint8_t>(before);
  piece.field.after = static_cast<uint8_t>(after);
  piece.field.flags = flags;
  return piece;
}

}  // namespace

UsingPiece scan_using_piece(const uint8_t* fmt, size_t len, size_t pos, uint8_t currency) {
  Format f{fmt, len, currency};
  uint8_t c = fmt[pos];
  bool last = pos + 1 == len;
  // This also lets the underscore case read fmt[pos + 1], since a final underscore is returned
  // here as text.
  if (last && c != '!' && c != '#' && c != '&') return literal(c, 1);
  switch (c) {
    case '!': {
      UsingPiece piece;
      piece.kind = UsingPieceKind::String;
      piece.length = 1;
      piece.width = 1;
      return piece;
    }
    case '&': {
      UsingPiece piece;
      piece.kind = UsingPieceKind::StringAll;
      piece.length = 1;
      return piece;
    }
    case '\\': {
      size_t i = pos + 1;
      while (f.at(i, ' ')) ++i;
      if (!f.at(i, '\\')) return literal(c, 1);
      UsingPiece piece;
      piece.kind = UsingPieceKind::String;
      piece.length = i - pos + 1;
      // Both backslashes count: with two spaces between them the width is 4.
      piece.width = static_cast<uint8_t>(piece.length);
      return piece;
    }
    case '_':
      return literal(fmt[pos + 1], 2);
    case '+':
      // Held back: the sign of a numeric field that follows at once, else written as text.
      if (starts_numeric(f, pos + 1)) return numeric(f, pos + 1, true);
      return literal(c, 1);
    default:
      if (starts_numeric(f, pos)) return numeric(f, pos, false);
      return literal(c, 1);
  }
}

void make_using_plan(const uint8_t* fmt, size_t len, uint8_t currency, UsingPlan& plan) {
  plan.step_count = 0;
  size_t literal_count = 0;
  for (size_t pos = 0; pos < len;) {
    UsingPiece piece = scan_using_piece(fmt, len, pos, currency);
    pos += piece.length;
    if (piece.kind == UsingPieceKind::Literal) {
      // Adjacent literals share a step, so ab## becomes one two-character literal step and one
      // numeric step.
      UsingPlan::Step* last = plan.step_count ? &plan.steps[plan.step_count - 1] : nullptr;
      if (!last || last->kind != UsingPieceKind::Literal) {
        last = &plan.steps[plan.step_count++];
        *last = UsingPlan::Step{UsingPieceKind::Literal, 0, UsingField{},
                                static_cast<uint8_t>(literal_count), 0};
      }
      plan.literals[literal_count++] = piece.ch;
      ++last->literal_len;
      continue;
    }
    plan.steps[plan.step_count++] = UsingPlan::Step{piece.kind, piece.width, piece.field, 0, 0};
  }
}

const UsingPlan& UsingPlanCache::plan(const uint8_t* fmt, size_t len, uint8_t currency) {
  for (Slot& s : slots_) {
    if (s.len == len && s.currency == currency && std::memcmp(s.key, fmt, len) == 0) return s.plan;
  }
  Slot& s = slots_[next_];
  // Slots are refilled in turn, whichever was used last, so a returned reference holds its plan
  // just until its slot's turn comes.
  next_ = (next_ + 1) % kSlots;
  s.len = static_cast<uint8_t>(len);
  s.currency = currency;
  std::memcpy(s.key, fmt, len);
  make_using_plan(fmt, len, currency, s.plan);
  return s.plan;
}

}  // namespace tarvic
