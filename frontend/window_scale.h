// How the window fits a picture: each picture pixel becomes a block of whole numbers of
// window pixels, chosen so that the picture is as large as the area allows while its shape
// stays within a fifth of the 4:3 it has on the monitor; the picture is centred.
#pragma once

#include "frontend/picture.h"

namespace tarvic::frontend {

struct Placement {
  int scale_x = 1, scale_y = 1;
  int x = 0, y = 0, w = 0, h = 0;  // where the picture goes in the area
};

Placement place_picture(int width, int height, int pixel_w, int pixel_h, int area_w, int area_h);

}  // namespace tarvic::frontend
