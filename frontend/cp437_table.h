// The PC character set's pictures as Unicode: what each of the 256 character codes looks like
// on the screen, the control range 0-31 and 127 included (faces, card suits, arrows), the
// accented letters, box drawing and shading of 128-255.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvic::frontend {

extern const std::array<char32_t, 256> kCp437;

// The picture of a character code.
inline char32_t cp437_glyph(uint8_t code) {
  return kCp437[code];
}

// The character code whose picture is `cp`; nothing when the set has no such picture. Code 0
// (shown blank) is never the answer: a space is 32.
std::optional<uint8_t> cp437_code(char32_t cp);

// Appends a code point to `out` in UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace tarvic::frontend
