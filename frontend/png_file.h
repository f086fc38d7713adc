// Pictures as PNG files, through libpng: 8-bit RGB, with the pixel shape in pHYs (pixels per
// unit, unit unknown) so that viewers that honour it show the picture at 4:3.
#pragma once
#include <optional>
#include <string>

#include "frontend/picture.h"

namespace tarvic::frontend {

// Writes beside the target and renames it into place: a reader never sees half a file.
// False with a one-line `error` when it cannot be written.
bool write_png(const Picture& p, const std::string& path, std::string& error);

// Reads an 8-bit RGB or RGBA PNG (the pixels and the pHYs shape); nullopt when the file
// cannot be read as one.
std::optional<Picture> read_png(const std::string& path);

}  // namespace tarvic::frontend
