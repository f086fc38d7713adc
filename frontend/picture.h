// A composed picture: what the monitor shows, at the mode's own resolution (one entry per
// picture pixel), with the border colour around it and the shape of its pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/palette.h"

namespace tarvic::frontend {

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // rows top first, width entries each
  Rgb border = 0;           // the area around the picture (overscan)
  // A pixel's width to its height as whole numbers (5:12 for 640 x 200): every picture fills
  // the same 4:3 area of the monitor.
  int pixel_w = 1, pixel_h = 1;

  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h, 0);
  }
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  Rgb* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  bool operator==(const Picture&) const = default;
};

// Sets the pixel shape that makes a w x h picture fill a 4:3 area.
void set_four_by_three(Picture& p);

}  // namespace tarvic::frontend
