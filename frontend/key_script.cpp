/*
 * Turns the text of a key script into a list of key and pause steps, in one pass from left to
 * right. parse_key_script() walks the text with one index: line ends become Enter, a braced name
 * goes to braced(), which splits off modifiers and looks up the rest with named_key(), and other
 * text goes through take_char(). The first brace that cannot be read ends the parse with an error
 * and no steps.
 */
#include "frontend/key_script.h"

#include <cctype>

#include "frontend/cp437_table.h"
#include "frontend/pc_keys.h"

namespace tarvic::frontend {

namespace sh = platform::shift;

namespace {

constexpr uint32_t kLongestPause = 18 * 60 * 60;  // an hour of ticks

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Splits off the modifier prefixes (SHIFT-, CTRL-, ALT-) of a key name.
uint8_t take_modifiers(std::string_view& name) {
  struct Prefix {
    std::string_view text;
    uint8_t flag;
  };
  constexpr Prefix kPrefixes[] = {
      {"SHIFT-", sh::LeftShift}, {"CTRL-", sh::Ctrl}, {"ALT-", sh::Alt}};
  uint8_t flags = 0;
  // Repeats until a pass removes nothing, so the prefixes may come in any order: CTRL-ALT-X and
  // ALT-CTRL-X both leave X with the same two flags.
  for (bool found = true; found;) {
    found = false;
    for (const Prefix& p : kPrefixes) {
      // The name must be longer than the prefix, so a bare ALT- stays whole and braced() then
      // refuses it as unknown.
      if (name.size() > p.text.size() && name.substr(0, p.text.size()) == p.text) {
        flags |= p.flag;
        name.remove_prefix(p.text.size());
        found = true;
      }
    }
  }
  return flags;
}

// One braced name (already upper case, braces off); `original` keeps the case of a single
// character after a prefix.
std::optional<ScriptStep> braced(std::string_view name, std::string_view original) {
  ScriptStep step;
  if (name.substr(0, 6) == "PAUSE ") {
    std::string_view n = name.substr(6);
    // Nine digits at most: 999999999 fits in 32 bits, so the sum below cannot wrap round and slip
    // under the limit.
    if (n.empty() || n.size() > 9) return std::nullopt;
    uint32_t ticks = 0;
    for (char c : n) {
      if (c < '0' || c > '9') return std::nullopt;
      ticks = ticks * 10 + static_cast<uint32_t>(c - '0');
    }
    if (ticks > kLongestPause) return std::nullopt;
    step.kind = ScriptStep::Kind::Pause;
    step.ticks = ticks;
    return step;
  }
  // Tested before the prefixes are split off; otherwise CTRL-C would become the letter C with Ctrl
  // held, control code 3, and not the break key.
  if (name == "CTRL-C" || name == "CTRL-BREAK") {
    step.key = HostKey::ctrl_break();
    return step;
  }
  std::string_view rest = name;
  uint8_t flags = take_modifiers(rest);
  if (auto k = named_key(rest)) {
    step.key = with_shift(*k, flags);
    return step;
  }
  if (rest.size() == 1 && flags != 0) {
    // Upper-casing keeps the length and only prefixes were removed, so the last byte of the
    // original is the same character in the case it was written.
    char c = original[original.size() - 1];
    if (flags & (sh::Ctrl | sh::Alt)) c = static_cast<char>(std::tolower(c));
    HostKey k = HostKey::typed(static_cast<uint8_t>(c));
    if (k.scan == 0) return std::nullopt;
    step.key = with_shift(k, flags);
    return step;
  }
  return std::nullopt;
}

// The character at text[i] as a PC character code (UTF-8 decoded); advances i.
uint8_t take_char(std::string_view text, size_t& i) {
  const uint8_t b = static_cast<uint8_t>(text[i++]);
  if (b < 0x80) return b;
  // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For é (C3 A9)
  // one follows: C3 & 1F is 3, and 3 << 6 | 29 gives E9.
  int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
  char32_t cp = b & (0x3F >> more);
  size_t j = i;
  for (int k = 0; k < more; ++k, ++j) {
    // In a broken sequence only the lead byte is used up; i has not moved past the others, so they
    // are read again as characters.
    if (j >= text.size() || (static_cast<uint8_t>(text[j]) & 0xC0) != 0x80) return b;
    cp = cp << 6 | (static_cast<uint8_t>(text[j]) & 0x3F);
  }
  if (more == 0) return b;  // not UTF-8: the byte is the code
  i = j;
  return cp437_code(cp).value_or(b);
}

}  // namespace

std::optional<std::vector<ScriptStep>> parse_key_script(std::string_view text, std::string& error) {
  std::vector<ScriptStep> steps;
  unsigned line = 1;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {  // a line end (LF or CR LF) is Enter
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      ++line;
      steps.push_back(ScriptStep{ScriptStep::Kind::Key, HostKey::typed(0x0D), 0});
      continue;
    }
    if (c == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        steps.push_back(ScriptStep{ScriptStep::Kind::Key, HostKey::typed('{'), 0});
        i += 2;
        continue;
      }
      size_t end = text.find('}', i + 1);
      size_t nl = text.find_first_of("\r\n", i + 1);
      // The brace must close on its own line. With no line end nl is npos, the largest value, so
      // the comparison then holds back nothing.
      if (end == std::string_view::npos || end > nl) return fail("a '{' without its '}'");
      std::string_view original = text.substr(i + 1, end - i - 1);
      std::optional<ScriptStep> step = braced(upper(original), original);
      if (!step) return fail("unknown key {" + std::string(original) + "}");
      steps.push_back(*step);
      i = end + 1;
      continue;
    }
    steps.push_back(ScriptStep{ScriptStep::Kind::Key, HostKey::typed(take_char(text, i)), 0});
  }
  return steps;
}

}  // namespace tarvic::frontend
