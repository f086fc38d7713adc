// BSAVE and BLOAD: memory images. The file format is 0xFD, then the segment, the offset and
// the length (words, low byte first), then the bytes, then the Ctrl-Z every saved file ends
// with. The segment saved is the DEF SEG segment; BLOAD puts the bytes back where the file
// says, or at the given offset of the DEF SEG segment.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

inline constexpr uint8_t kMemoryImageMark = 0xFD;
inline constexpr uint16_t kMemoryImageHeader = 7;

void stmt_bsave(Interp& in);  // BSAVE file$, offset, length   0xC2
void stmt_bload(Interp& in);  // BLOAD file$ [, offset]          0xC3

}  // namespace tarvic
