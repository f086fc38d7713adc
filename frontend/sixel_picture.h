// A picture as sixels (libsixel), for the terminals that draw them: each pixel a block of
// scale_x x scale_y, with the picture's own colours as the palette (a mode never has more than
// 256), so nothing is dithered.
#pragma once
#include <string>

#include "frontend/picture.h"

namespace tarvic::frontend {

// The DCS ... ST sequence that draws the picture at the cursor; "" when it cannot be made.
std::string sixel_image(const Picture& p, int scale_x, int scale_y);

}  // namespace tarvic::frontend
