#include "frontend/window_scale.h"

#include <cmath>

namespace tarvic::frontend {

namespace {
const double kShapeTolerance = std::log(1.22);  // how far from 4:3 whole numbers may go
}

Placement place_picture(int width, int height, int pixel_w, int pixel_h, int area_w, int area_h) {
  Placement best;
  double best_size = -1, best_error = 0;
  if (width > 0 && height > 0 && pixel_w > 0 && pixel_h > 0) {
    for (int n = 1; n * width <= area_w; ++n) {
      for (int m = 1; m * height <= area_h; ++m) {
        // How far the block's shape n:m is from the pixel's, and how large the picture is in
        // units of its true shape.
        const double error = std::fabs(std::log(double(n) * pixel_h / (double(m) * pixel_w)));
        if (error > kShapeTolerance + 1e-9) continue;
        const double size = std::fmin(double(n) / pixel_w, double(m) / pixel_h);
        if (size > best_size + 1e-12 || (size > best_size - 1e-12 && error < best_error)) {
          best_size = size;
          best_error = error;
          best.scale_x = n;
          best.scale_y = m;
        }
      }
    }
  }
  best.w = width * best.scale_x;
  best.h = height * best.scale_y;
  best.x = (area_w - best.w) / 2;
  best.y = (area_h - best.h) / 2;
  return best;
}

}  // namespace tarvic::frontend
