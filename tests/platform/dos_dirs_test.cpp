// Free space, the host folder of the current folder, and drives that are not ready.
#include "platform/dos_dirs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/dos_files.h"

namespace tarvic::platform {
namespace {

namespace fs = std::filesystem;

class DosDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvic-dirs-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // The tests compare this path as text with the folder DosFiles reports, so links in it, such
    // as a linked /tmp, are resolved first.
    root_ = fs::canonical(tmpl);
    ASSERT_TRUE(files_.map_drive('C', root_.string()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
  DosFiles files_;
};

TEST_F(DosDirsTest, FreeSpaceInClustersOfThirtyTwoKilobytes) {
  DiskSpace space;
  // Drive numbers here are 0 for the current drive, then 1 for A:, so B: is 2 and C: is 3.
  ASSERT_EQ(files_.free_space(0, space), 0);
  EXPECT_EQ(space.sectors_per_cluster, kSectorsPerCluster);
  EXPECT_EQ(space.bytes_per_sector, kBytesPerSector);
  EXPECT_LE(space.free_clusters, space.total_clusters);
  EXPECT_EQ(space.free_bytes(), uint32_t{space.free_clusters} * 32768u);
  ASSERT_EQ(files_.free_space(3, space), 0);  // C: by its number
}

TEST_F(DosDirsTest, ADriveWithoutAFolderIsNotReady) {
  DiskSpace space;
  EXPECT_EQ(files_.free_space(2, space), dos_error::kDriveNotReady);  // B:
  // Besides its return code, a drive that is not ready leaves a critical error that the caller
  // fetches separately.
  auto c = files_.take_critical_error();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->code, critical::kNotReady);
  EXPECT_EQ(c->device, "B:");
  EXPECT_EQ(c->attribute & 0x8000, 0);  // a disk
  std::string path;
  EXPECT_EQ(files_.current_directory(4, path), dos_error::kDriveNotReady);  // D:
  EXPECT_EQ(files_.make_directory("E:\\X"), dos_error::kDriveNotReady);
  EXPECT_EQ(files_.change_directory("F:\\"), dos_error::kDriveNotReady);
  // The failures on D:, E: and F: were not fetched in between, and the one handed out is the
  // latest.
  EXPECT_EQ(files_.take_critical_error()->device, "F:");
}

TEST_F(DosDirsTest, TheHostFolderFollowsChdir) {
  EXPECT_EQ(files_.current_host_folder(), root_.string());
  fs::create_directories(root_ / "Sub" / "In");
  // The DOS path is in upper case but the host folders are "Sub" and "In"; the folder reported
  // must carry the host's own spelling, or it would not exist on a case-sensitive host.
  ASSERT_EQ(files_.change_directory("SUB\\IN"), 0);
  EXPECT_EQ(files_.current_host_folder(), (root_ / "Sub" / "In").string());
  // A folder removed behind the interpreter's back leaves the drive's root.
  fs::remove_all(root_ / "Sub");
  EXPECT_EQ(files_.current_host_folder(), root_.string());
}

}  // namespace
}  // namespace tarvic::platform
