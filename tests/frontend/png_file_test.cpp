// PNG files through libpng: what is written reads back the same, pixel shape included; a file
// that cannot be written is an error and leaves nothing behind.
#include "frontend/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvic::frontend {
namespace {

namespace fs = std::filesystem;

TEST(PngFile, RoundTripKeepsPixelsAndShape) {
  Picture p;
  p.resize(7, 3);
  for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<Rgb>(i * 0x0A0B0C);
  p.pixel_w = 5, p.pixel_h = 12;
  const fs::path f = fs::temp_directory_path() / "tarvic_png_round_trip.png";
  std::string error;
  ASSERT_TRUE(write_png(p, f.string(), error)) << error;
  auto back = read_png(f.string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, p.pixels);
  EXPECT_EQ(back->pixel_w, 5);
  EXPECT_EQ(back->pixel_h, 12);
  EXPECT_FALSE(fs::exists(f.string() + ".part"));
  fs::remove(f);
}

TEST(PngFile, UnwritablePlaceIsAnErrorAndNotAFile) {
  Picture p;
  p.resize(2, 2);
  std::string error;
  EXPECT_FALSE(write_png(p, "/nonexistent-folder/x.png", error));
  EXPECT_EQ(error, "tarvic: cannot write the screenshot /nonexistent-folder/x.png");
}

TEST(PngFile, NotAPngReadsAsNothing) {
  const fs::path f = fs::temp_directory_path() / "tarvic_not_a_png.png";
  std::ofstream(f) << "hello";
  EXPECT_FALSE(read_png(f.string()));
  fs::remove(f);
}

}  // namespace
}  // namespace tarvic::frontend
