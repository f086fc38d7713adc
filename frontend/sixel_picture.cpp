/*
 * Encodes a picture as a sixel string through a libsixel loaded at run time. sixel_image() gives
 * each distinct colour an index, enlarges the pixels into an index buffer and hands both to the
 * encoder, whose output append() collects in a string. Any failure gives an empty string.
 */
#include "frontend/sixel_picture.h"

#include <sixel/sixel.h>

#include <unordered_map>
#include <vector>

#include "frontend/host_library.h"

namespace tarvic::frontend {

namespace {

// Only reached once sixel_image has loaded the library.
const SixelLibrary& sixel() {
  return *sixel_library();
}

// The library's write callback: priv is the string that sixel_image() passed to sixel_output_new.
int append(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return size;
}

// Empty until the library fills it in, so an early return releases just what was created.
struct DitherRef {
  sixel_dither_t* d = nullptr;
  ~DitherRef() {
    if (d) sixel().sixel_dither_unref(d);
  }
};
struct OutputRef {
  sixel_output_t* o = nullptr;
  ~OutputRef() {
    if (o) sixel().sixel_output_unref(o);
  }
};

}  // namespace

std::string sixel_image(const Picture& p, int scale_x, int scale_y) {
  if (p.width <= 0 || p.height <= 0 || scale_x <= 0 || scale_y <= 0) return "";
  if (!sixel_library()) return "";  // no library: no picture, as for any failure below
  // The picture's colours as a palette, its pixels as indices.
  std::unordered_map<Rgb, uint8_t> index;
  std::vector<uint8_t> palette;
  const int w = p.width * scale_x, h = p.height * scale_y;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const Rgb c = p.at(x, y);
      auto it = index.find(c);
      if (it == index.end()) {
        // An index is one byte: a 257th colour would wrap to 0 and be drawn as the first.
        if (index.size() == 256) return "";  // more colours than any mode shows
        it = index.emplace(c, static_cast<uint8_t>(index.size())).first;
        palette.insert(palette.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c)});
      }
      for (int dy = 0; dy < scale_y; ++dy) {
        // At scale 2 x 3, the pixel at x 5, y 2 fills columns 10-11 of rows 6-8.
        uint8_t* out = pixels.data() + static_cast<size_t>(y * scale_y + dy) * w + x * scale_x;
        for (int dx = 0; dx < scale_x; ++dx) out[dx] = it->second;
      }
    }
  }
  // Declared before output, so the string outlives the object that holds its address.
  std::string bytes;
  DitherRef dither;
  OutputRef output;
  if (!SIXEL_SUCCEEDED(
          sixel().sixel_dither_new(&dither.d, static_cast<int>(index.size()), nullptr)) ||
      !SIXEL_SUCCEEDED(sixel().sixel_output_new(&output.o, append, &bytes, nullptr))) {
    return "";
  }
  sixel().sixel_dither_set_palette(dither.d, palette.data());
  sixel().sixel_dither_set_pixelformat(dither.d, SIXEL_PIXELFORMAT_PAL8);
  if (!SIXEL_SUCCEEDED(sixel().sixel_encode(pixels.data(), w, h, 8, dither.d, output.o))) return "";
  return bytes;
}

}  // namespace tarvic::frontend
