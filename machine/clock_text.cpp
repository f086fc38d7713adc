/*
 * Turns DOS dates and times into fixed-width text and back. The formatters return plain character
 * arrays with no terminating zero. Both parsers walk the bytes with a TextReader and write to
 * their output once the whole text has passed, so a refused text leaves it untouched. The setters
 * chain a parser to the machine's clock, and a refusal from either comes back as the same false.
 */
#include "machine/clock_text.h"

namespace tarvic::machine {

namespace {

// Writes the last two decimal digits with a leading zero: 7 gives "07".
void two_digits(char* out, unsigned v) {
  out[0] = static_cast<char>('0' + v / 10 % 10);
  out[1] = static_cast<char>('0' + v % 10);
}

// A run of decimal digits (none reads as 0). The value saturates: callers only compare it.
struct TextReader {
  std::span<const uint8_t> s;
  size_t pos = 0;
  bool at_end() const { return pos >= s.size(); }
  uint8_t peek() const { return at_end() ? 0 : s[pos]; }
  uint32_t number() {
    uint32_t v = 0;
    while (!at_end() && s[pos] >= '0' && s[pos] <= '9') {
      v = v * 10 + (s[pos] - '0');
      // The cap keeps a long run of digits from wrapping round to an acceptable number.
      if (v > 99999) v = 99999;
      ++pos;
    }
    return v;
  }
  bool separator(uint8_t a, uint8_t b) {
    if (peek() != a && peek() != b) return false;
    ++pos;
    return true;
  }
};

}  // namespace

std::array<char, 10> date_text(const platform::DosDate& d) {
  std::array<char, 10> out{};
  two_digits(&out[0], d.month);
  out[2] = '-';
  two_digits(&out[3], d.day);
  out[5] = '-';
  two_digits(&out[6], d.year / 100u);
  two_digits(&out[8], d.year % 100u);
  return out;
}

std::array<char, 8> time_text(const platform::DosTime& t) {
  unsigned h = t.hour, m = t.minute, s = t.second;
  // The carry stops at the hour: 23:59:59.50 gives 00:00:00.
  if (t.hundredths >= 50 && ++s == 60) {
    s = 0;
    if (++m == 60) {
      m = 0;
      if (++h == 24) h = 0;
    }
  }
  std::array<char, 8> out{};
  two_digits(&out[0], h);
  out[2] = ':';
  two_digits(&out[3], m);
  out[5] = ':';
  two_digits(&out[6], s);
  return out;
}

uint32_t timer_hundredths(const platform::DosTime& t) {
  return (uint32_t{t.hour} * 60 + t.minute) * 6000 + uint32_t{t.second} * 100 + t.hundredths;
}

bool parse_date(std::span<const uint8_t> text, platform::DosDate& out) {
  if (text.empty()) return false;
  TextReader r{text};
  uint32_t month = r.number();
  // The byte limit keeps the later narrowing from turning 257 into 1; whether the date exists is
  // left to set_date.
  if (month > 255 || !r.separator('/', '-')) return false;
  uint32_t day = r.number();
  if (day > 255 || !r.separator('/', '-')) return false;
  uint32_t year = r.number();
  if (!r.at_end()) return false;
  // Short years fall in 1978-2077: 85 becomes 1985 and 5 becomes 2005.
  if (year < 78)
    year += 2000;
  else if (year < 100)
    year += 1900;
  else if (year < 1978 || year >= 2100)
    return false;
  out.year = static_cast<uint16_t>(year);
  out.month = static_cast<uint8_t>(month);
  out.day = static_cast<uint8_t>(day);
  return true;
}

bool parse_time(std::span<const uint8_t> text, platform::DosTime& out) {
  if (text.empty()) return false;
  TextReader r{text};
  static constexpr uint32_t kLimit[4] = {23, 59, 59, 99};
  uint32_t part[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    part[i] = r.number();
    if (part[i] > kLimit[i]) return false;
    // Parts not given stay 0, so "7:30" is 07:30:00.00.
    if (r.at_end()) break;
    if (i == 3 || !r.separator(':', '.')) return false;
  }
  out.hour = static_cast<uint8_t>(part[0]);
  out.minute = static_cast<uint8_t>(part[1]);
  out.second = static_cast<uint8_t>(part[2]);
  out.hundredths = static_cast<uint8_t>(part[3]);
  return true;
}

bool set_date_text(MachineLayer& m, std::span<const uint8_t> text) {
  platform::DosDate d;
  return parse_date(text, d) && m.hw.clock.set_date(d);
}

bool set_time_text(MachineLayer& m, std::span<const uint8_t> text) {
  platform::DosTime t;
  return parse_time(text, t) && m.hw.clock.set_time(t);
}

}  // namespace tarvic::machine
