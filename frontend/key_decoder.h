// The terminal's key encodings turned into PC keys. A terminal sends characters as they are
// (UTF-8 for those beyond ASCII) and the other keys as escape sequences, in the encodings of
// xterm, the vt220 and the Linux console: CSI sequences (ESC [ ... final), SS3 sequences
// (ESC O final) and ESC before a character for Alt. An ESC that nothing follows within a short
// time is the Esc key itself: the caller says when that time has passed (`flush`).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace tarvic::frontend {

class KeyDecoder {
 public:
  // One byte from the terminal; appends the keys it completes.
  void feed(uint8_t b, std::vector<platform::HostKey>& keys);
  // Nothing more has come: an ESC waiting alone is the Esc key (an ESC with one more byte is
  // Alt with that key); an unfinished sequence is dropped.
  void flush(std::vector<platform::HostKey>& keys);
  // Bytes are waiting for the rest of their sequence.
  bool pending() const { return !seq_.empty() || utf8_left_ > 0; }

 private:
  void plain(uint8_t b, std::vector<platform::HostKey>& keys);
  void utf8_byte(uint8_t b, std::vector<platform::HostKey>& keys);
  // The sequence in seq_ is complete when this returns true (keys appended, or none for an
  // unknown one).
  bool sequence_done(std::vector<platform::HostKey>& keys);

  std::string seq_;  // an escape sequence so far, ESC first
  char32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
};

}  // namespace tarvic::frontend
