/*
 * Saves pictures as PNG files and loads them again through a libpng reached by a table of function
 * pointers. write_png() and read_png() own the files, buffers and row pointers, and convert
 * between packed colours and bytes; encode() and decode() make the libpng calls between them. That
 * split matters because a libpng error jumps out of those two without running destructors.
 */
#include "frontend/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "frontend/host_library.h"

namespace tarvic::frontend {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports failures by longjmp to the setjmp in the function that called it: nothing
// with a destructor may live between the two, so each of these works on plain data only.
bool encode(const PngLibrary& L, FILE* f, const Picture& p, const std::vector<png_bytep>& rows) {
  png_structp png = L.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = L.png_create_info_struct(png);
  // setjmp returns 0 the first time; a later libpng error comes back here with another value, and
  // both structures are freed. Without info the test stops before setjmp and takes the same way
  // out.
  if (!info || setjmp(*L.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    L.png_destroy_write_struct(&png, &info);
    return false;
  }
  L.png_init_io(png, f);
  L.png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  // Pixels per unit are the inverse of the pixel's size: a pixel w wide and h high is h
  // per unit across and w per unit down.
  L.png_set_pHYs(png, info, static_cast<png_uint_32>(p.pixel_h),
                 static_cast<png_uint_32>(p.pixel_w), PNG_RESOLUTION_UNKNOWN);
  L.png_write_info(png, info);
  L.png_write_image(png, const_cast<png_bytepp>(rows.data()));
  L.png_write_end(png, nullptr);
  L.png_destroy_write_struct(&png, &info);
  return true;
}

// Lives in read_png(), outside the function a longjmp can leave, so its buffer is freed normally
// after a failed decode.
struct Decoded {
  png_uint_32 width = 0, height = 0, ppu_x = 1, ppu_y = 1;
  std::vector<uint8_t> rgba;
};

bool decode(const PngLibrary& L, FILE* f, Decoded& d, std::vector<png_bytep>& rows) {
  png_structp png = L.png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = L.png_create_info_struct(png);
  if (!info || setjmp(*L.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    L.png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  L.png_init_io(png, f);
  L.png_read_info(png, info);
  d.width = L.png_get_image_width(png, info);
  d.height = L.png_get_image_height(png, info);
  // Checked before the buffer is sized. At 8192 x 8192 it takes 268435456 bytes, so the 32-bit row
  // offsets below cannot overflow and the sizes fit an int.
  if (d.width == 0 || d.height == 0 || d.width > 8192 || d.height > 8192) {
    L.png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  int unit = 0;
  if (!L.png_get_pHYs(png, info, &d.ppu_x, &d.ppu_y, &unit)) d.ppu_x = d.ppu_y = 1;
  // Together these turn palette, grey, low-depth and 16-bit images into four bytes per pixel, with
  // alpha 255 where the file has none. They must be set before png_read_update_info, and the
  // buffer size below relies on them.
  L.png_set_expand(png);
  L.png_set_strip_16(png);
  L.png_set_gray_to_rgb(png);
  L.png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  L.png_read_update_info(png, info);
  d.rgba.resize(static_cast<size_t>(d.width) * d.height * 4);
  rows.resize(d.height);
  for (png_uint_32 y = 0; y < d.height; ++y) rows[y] = d.rgba.data() + y * d.width * 4;
  L.png_read_image(png, rows.data());
  L.png_read_end(png, nullptr);
  L.png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool write_png(const Picture& p, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgb(static_cast<size_t>(p.width) * p.height * 3);
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(p.pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(p.pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(p.pixels[i]);
  }
  std::vector<png_bytep> rows(p.height);
  // libpng takes one pointer per row; they point into rgb, which must stay unchanged in size until
  // encode() returns.
  for (int y = 0; y < p.height; ++y) rows[y] = rgb.data() + static_cast<size_t>(y) * p.width * 3;
  const std::string part = path + ".part";
  bool ok = false;
  if (File f{std::fopen(part.c_str(), "wb")}) {
    const PngLibrary* lib = png_library();
    ok = lib && p.width > 0 && p.height > 0 && encode(*lib, f.get(), p, rows);
    // Closed by hand because buffered data may fail to reach the disk only now. fclose stands
    // first so that it runs even when encoding failed.
    ok = std::fclose(f.release()) == 0 && ok;
  }
  // The rename happens only after a complete write and close, so a failure leaves an existing
  // target as it was and removes the partial file.
  if (ok && std::rename(part.c_str(), path.c_str()) == 0) return true;
  std::remove(part.c_str());
  error = "tarvic: cannot write the screenshot " + path;
  return false;
}

std::optional<Picture> read_png(const std::string& path) {
  File f{std::fopen(path.c_str(), "rb")};
  if (!f) return std::nullopt;
  const PngLibrary* lib = png_library();
  Decoded d;
  std::vector<png_bytep> rows;
  if (!lib || !decode(*lib, f.get(), d, rows)) return std::nullopt;
  Picture p;
  p.resize(static_cast<int>(d.width), static_cast<int>(d.height));
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const uint8_t* px = &d.rgba[4 * i];
    // The fourth byte, alpha, is dropped without blending.
    p.pixels[i] = Rgb{px[0]} << 16 | Rgb{px[1]} << 8 | px[2];
  }
  // Swaps back what encode() swapped: a 5:12 pixel is stored as 12 per unit across and 5 down, and
  // read as 5:12 again.
  p.pixel_w = static_cast<int>(d.ppu_y);
  p.pixel_h = static_cast<int>(d.ppu_x);
  return p;
}

}  // namespace tarvic::frontend
