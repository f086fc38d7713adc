// The user guide's pictures (docs/pictures): each NAME.bas there, run to its SYSTEM, leaves the
// picture NAME.png beside it. Comparing them here keeps the guide true to what tarvic shows;
// scripts/make_doc_pictures.sh makes them afresh (TARVIC_UPDATE_GOLDENS=1).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pictures/golden_picture.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

TEST(GuidePictures, EachProgramShowsItsPicture) {
  const fs::path folder = fs::path(source_dir()) / "docs" / "pictures";
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".bas") continue;
    ++programs;
    std::ifstream f(entry.path());
    std::stringstream text;
    text << f.rdbuf() << "RUN\n";
    GoldenCase c{entry.path().stem().string(), text.str(), {"--virtual-clock"}};
    EXPECT_EQ(check_golden_picture(c, folder.string()), "") << entry.path();
  }
  EXPECT_GT(programs, 0);
}

}  // namespace
}  // namespace tarvic::test
