#include "frontend/key_decoder.h"

#include <array>

#include "frontend/cp437_table.h"
#include "frontend/pc_keys.h"

namespace tarvic::frontend {

namespace sc = platform::scan;
namespace sh = platform::shift;

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 16;  // past this a sequence is noise and dropped

// The byte keys that are not typed characters in the PC's sense.
HostKey control_key(uint8_t b) {
  switch (b) {
    case 0x03:
      return HostKey::ctrl_break();  // Ctrl-C is the terminal's break key
    case 0x7F:
      return HostKey::typed(0x08);  // the Backspace key of most terminals
    case 0x0A:
      return HostKey{0x0A, sc::Enter, sh::Ctrl};  // Ctrl-Enter types a line feed
    case 0x00:
      return HostKey{0x00, 0x03, sh::Ctrl};  // Ctrl-2 (Ctrl-@): the NUL key
    default:
      return HostKey::typed(b);
  }
}

// The final byte of ESC [ A...: cursor keys, Home, End, and xterm's F1-F4 with modifiers.
std::optional<uint8_t> letter_key(char final) {
  switch (final) {
    case 'A':
      return sc::Up;
    case 'B':
      return sc::Down;
    case 'C':
      return sc::Right;
    case 'D':
      return sc::Left;
    case 'H':
      return sc::Home;
    case 'F':
      return sc::End;
    case 'P':
      return uint8_t{0x3B};
    case 'Q':
      return uint8_t{0x3C};
    case 'R':
      return uint8_t{0x3D};
    case 'S':
      return uint8_t{0x3E};
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ (vt220 and xterm; rxvt the same numbers with ^ for Ctrl and $ for Shift).
std::optional<uint8_t> tilde_key(unsigned n) {
  struct Entry {
    unsigned n;
    uint8_t scan;
  };
  constexpr Entry kTable[] = {
      {1, sc::Home}, {2, sc::Ins}, {3, sc::Del}, {4, sc::End}, {5, sc::PgUp}, {6, sc::PgDn},
      {7, sc::Home}, {8, sc::End}, {11, 0x3B},   {12, 0x3C},   {13, 0x3D},    {14, 0x3E},
      {15, 0x3F},    {17, 0x40},   {18, 0x41},   {19, 0x42},   {20, 0x43},    {21, 0x44},
  };
  for (const Entry& e : kTable) {
    if (e.n == n) return e.scan;
  }
  return std::nullopt;  // F11, F12 and the rest: keys this keyboard does not have
}

// The numeric parameters of a CSI sequence ("1;5" -> {1, 5}); empty ones count as 0.
std::vector<unsigned> csi_params(std::string_view p) {
  std::vector<unsigned> out{0};
  for (char c : p) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() < 10000) out.back() = out.back() * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return out;
}

}  // namespace

void KeyDecoder::feed(uint8_t b, std::vector<HostKey>& keys) {
  if (utf8_left_ > 0) {
    utf8_byte(b, keys);
    return;
  }
  if (seq_.empty()) {
    plain(b, keys);
    return;
  }
  if (b == kEsc && seq_.size() == 1) {  // ESC ESC: the first was the Esc key
    keys.push_back(HostKey::typed(kEsc));
    return;
  }
  seq_.push_back(static_cast<char>(b));
  if (sequence_done(keys)) {
    seq_.clear();
  } else if (seq_.size() > kLongestSequence) {
    seq_.clear();
  }
}

void KeyDecoder::flush(std::vector<HostKey>& keys) {
  if (seq_ == "\x1b") {
    keys.push_back(HostKey::typed(kEsc));
  } else if (seq_.size() == 2) {  // ESC [ and ESC O alone: Alt with that key
    keys.push_back(with_shift(HostKey::typed(static_cast<uint8_t>(seq_[1])), sh::Alt));
  }
  seq_.clear();
  utf8_left_ = 0;
}

void KeyDecoder::plain(uint8_t b, std::vector<HostKey>& keys) {
  if (b == kEsc) {
    seq_.assign(1, static_cast<char>(b));
  } else if (b < 0x20 || b == 0x7F) {
    keys.push_back(control_key(b));
  } else if (b < 0x80) {
    keys.push_back(HostKey::typed(b));
  } else if ((b & 0xE0) == 0xC0) {
    utf8_cp_ = b & 0x1F;
    utf8_left_ = 1;
  } else if ((b & 0xF0) == 0xE0) {
    utf8_cp_ = b & 0x0F;
    utf8_left_ = 2;
  } else if ((b & 0xF8) == 0xF0) {
    utf8_cp_ = b & 0x07;
    utf8_left_ = 3;
  }  // a stray continuation byte is dropped
}

void KeyDecoder::utf8_byte(uint8_t b, std::vector<HostKey>& keys) {
  if ((b & 0xC0) != 0x80) {  // broken: start afresh with this byte
    utf8_left_ = 0;
    feed(b, keys);
    return;
  }
  utf8_cp_ = utf8_cp_ << 6 | (b & 0x3F);
  if (--utf8_left_ > 0) return;
  // A character of the PC set typed on the host keyboard (as with Alt and the keypad).
  if (auto code = cp437_code(utf8_cp_)) keys.push_back(HostKey{*code, 0, 0});
}

bool KeyDecoder::sequence_done(std::vector<HostKey>& keys) {
  const std::string_view s = seq_;
  const char second = s[1];
  if (s.size() == 2) {
    if (second == '[' || second == 'O') return false;
    // ESC before a key: Alt with it.
    uint8_t c = static_cast<uint8_t>(second);
    HostKey k = c == 0x7F ? HostKey::typed(0x08) : HostKey::typed(c);
    if (c < 0x20 && c != 0x08 && c != 0x09 && c != 0x0D) return true;  // Alt-Ctrl: nothing
    keys.push_back(with_shift(k, sh::Alt));
    return true;
  }
  const char last = s.back();
  if (second == 'O') {  // SS3: ESC O [modifier digits] final
    if (last >= '0' && last <= '9') return false;
    uint8_t flags = modifier_flags(csi_params(s.substr(2, s.size() - 3)).front());
    if (last == 'M') {
      keys.push_back(with_shift(HostKey::typed(0x0D), flags));
    } else if (auto scan = letter_key(last)) {
      keys.push_back(HostKey::extended(*scan, flags));
    }
    return true;
  }
  // CSI. The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
  if (s.size() == 3 && last == '[') return false;
  if (s[2] == '[') {
    if (last >= 'A' && last <= 'E') {
      keys.push_back(HostKey::extended(static_cast<uint8_t>(0x3B + (last - 'A'))));
    }
    return true;
  }
  const uint8_t f = static_cast<uint8_t>(last);
  // rxvt ends its Shift and Ctrl forms of ESC [ n ~ with $ and ^.
  const bool rxvt = (last == '$' || last == '^') && s.size() > 3;
  if (!rxvt && (f < 0x40 || f > 0x7E)) return false;  // parameters and intermediates go on
  const std::vector<unsigned> p = csi_params(s.substr(2, s.size() - 3));
  uint8_t mods = modifier_flags(p.size() > 1 ? p[1] : 0);
  if (last == '$') mods |= sh::LeftShift;
  if (last == '^') mods |= sh::Ctrl;
  if (last == '~' || rxvt) {
    if (auto scan = tilde_key(p[0])) keys.push_back(HostKey::extended(*scan, mods));
  } else if (last == 'Z') {
    keys.push_back(HostKey::extended(sc::Tab, sh::LeftShift));  // Shift-Tab
  } else if (auto scan = letter_key(last)) {
    keys.push_back(HostKey::extended(*scan, mods));
  }
  return true;  // anything else (reports, focus events) means no key
}

}  // namespace tarvic::frontend
