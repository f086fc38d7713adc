// The two programs together, as a user runs them: vdpload uploads a SCREEN 5 picture, tarvic
// started with the same machine state shows it with SCREEN 5,,,,1, and the screenshot holds
// the picture's bytes read as GGGRRRBB below the rows the prompt and the cursor use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/palette.h"
#include "frontend/png_file.h"
#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

TEST(VdploadPicture, Screen5ShowsTheUploadedPicture) {
  fs::path dir = fs::temp_directory_path() / ("tarvic-vdpload-pic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  constexpr int kWidth = 256, kLines = 212;
  std::vector<uint8_t> picture(kWidth * kLines);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 13 + i / 256);
  {
    std::ofstream out(dir / "PIC", std::ios::binary);
    out.write(reinterpret_cast<const char*>(picture.data()),
              static_cast<std::streamsize>(picture.size()));
  }
  const std::string vdpload = (fs::path(test::tarvic_binary()).parent_path() / "vdpload").string();
  const std::string state = (dir / "st").string();
  auto r = test::run_process({vdpload, "--state", state, "PIC"}, "", 20, dir.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Cargando 'PIC'...\n");
  const std::string shot = (dir / "s.png").string();
  r = test::run_process(
      {test::tarvic_binary(), "--display", "none", "--state", state, "--screenshot", shot},
      "SCREEN 5,,,,1\n", 20, dir.string());
  ASSERT_EQ(r.status, 0) << r.err;
  auto png = frontend::read_png(shot);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, kWidth);
  ASSERT_EQ(png->height, kLines);
  // Rows 0 and 1 hold "Ok" and the cursor; the function-key row (from line 192) is the text
  // driver's.
  int wrong = 0;
  for (int y = 16; y < 192; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      wrong += png->at(x, y) != frontend::gggrrrbb_colour(picture[y * kWidth + x]);
    }
  }
  EXPECT_EQ(wrong, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvic
