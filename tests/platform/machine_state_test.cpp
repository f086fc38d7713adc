// The machine-state file: the display processor's memory, registers and address counter
// survive a save and a load; a missing file is power-on state; a damaged one, whatever is
// wrong with it, is power-on state with a reason and is never trusted for sizes.
#include "platform/machine_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tarvic::platform {
namespace {

namespace fs = std::filesystem;

class MachineStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvic-state-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "machine-state").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A device holding something of everything that is kept.
  static void fill(Vdp& v) {
    for (uint32_t a = 0; a < Vdp::kMemorySize; ++a) v.memory()[a] = static_cast<uint8_t>(a * 7 + 3);
    v.out(vdp::kControl, 0x0A);  // register 0 = 0x0A
    v.out(vdp::kControl, 0x80);
    v.out(vdp::kControl, 0x5F);  // register 2 = 0x5F
    v.out(vdp::kControl, 0x82);
    v.out(vdp::kControl, 0x02);  // register 14 = 2, then write address 0x8123
    v.out(vdp::kControl, 0x80 + 14);
    v.out(vdp::kControl, 0x23);
    v.out(vdp::kControl, 0x41);
  }
  std::vector<char> bytes() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write(const std::vector<char>& b) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(MachineStateTest, SaveAndLoadKeepMemoryRegistersAndAddress) {
  Vdp saved;
  fill(saved);
  std::string why;
  ASSERT_TRUE(save_machine_state(path_, saved, why)) << why;
  EXPECT_EQ(fs::file_size(path_), 32u + Vdp::kMemorySize + Vdp::kRegisters);
  Vdp loaded;
  EXPECT_EQ(load_machine_state(path_, loaded, why), StateLoad::Loaded) << why;
  EXPECT_EQ(loaded.memory(), saved.memory());
  EXPECT_EQ(loaded.registers(), saved.registers());
  EXPECT_EQ(loaded.address(), 0x8123u);
  // The counter goes on where it was: the next data byte lands at 0x8123.
  loaded.out(vdp::kData, 0xEE);
  EXPECT_EQ(loaded.memory()[0x8123], 0xEE);
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The checksum is part of the file format: the standard CRC-32 of everything after the header,
// so that files written by earlier builds still load.
TEST_F(MachineStateTest, ChecksumIsTheStandardCrc32OfThePayload) {
  Vdp saved;
  fill(saved);
  std::string why;
  ASSERT_TRUE(save_machine_state(path_, saved, why)) << why;
  std::vector<char> b = bytes();
  ASSERT_EQ(b.size(), 32u + Vdp::kMemorySize + Vdp::kRegisters);
  uint32_t crc = ~0u;
  for (size_t i = 32; i < b.size(); ++i) {
    crc ^= static_cast<uint8_t>(b[i]);
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  crc = ~crc;
  uint32_t stored = 0;
  for (int i = 3; i >= 0; --i) stored = stored << 8 | static_cast<uint8_t>(b[24 + i]);
  EXPECT_EQ(stored, crc);
}

TEST_F(MachineStateTest, MissingFileIsPowerOnState) {
  Vdp v;
  fill(v);
  std::string why;
  EXPECT_EQ(load_machine_state(path_, v, why), StateLoad::Missing);
  EXPECT_TRUE(why.empty());
  EXPECT_EQ(v.memory()[5], 0);
  EXPECT_EQ(v.reg(0), 0);
  EXPECT_EQ(v.address(), 0u);
}

TEST_F(MachineStateTest, DamagedFilesAreIgnored) {
  Vdp good;
  fill(good);
  std::string why;
  ASSERT_TRUE(save_machine_state(path_, good, why));
  const std::vector<char> valid = bytes();
  auto set32 = [](std::vector<char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](std::vector<char>& b) { b.clear(); }, "not a machine-state file"},
      {"garbage", [](std::vector<char>& b) { std::fill(b.begin(), b.end(), 'x'); },
       "not a machine-state file"},
      {"truncated", [](std::vector<char>& b) { b.pop_back(); }, "wrong size"},
      {"header only", [](std::vector<char>& b) { b.resize(32); }, "wrong size"},
      {"one byte more", [](std::vector<char>& b) { b.push_back(0); }, "wrong size"},
      {"version", [](std::vector<char>& b) { b[8] = 2; }, "version 2 unknown"},
      {"huge memory size", [&](std::vector<char>& b) { set32(b, 12, 0x40000000); }, "sizes"},
      {"register count", [&](std::vector<char>& b) { set32(b, 16, 65); }, "sizes"},
      {"a flipped memory bit", [](std::vector<char>& b) { b[32 + 1000] ^= 0x10; }, "checksum"},
      {"a flipped register bit", [](std::vector<char>& b) { b[b.size() - 3] ^= 1; }, "checksum"},
  };
  for (const Case& c : cases) {
    std::vector<char> b = valid;
    c.damage(b);
    write(b);
    Vdp v;
    fill(v);
    why.clear();
    EXPECT_EQ(load_machine_state(path_, v, why), StateLoad::Damaged) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(v.memory()[1], 0) << c.name;  // power-on state, nothing half-loaded
    EXPECT_EQ(v.reg(2), 0) << c.name;
  }
}

TEST_F(MachineStateTest, AFolderInPlaceOfTheFileIsDamaged) {
  fs::create_directories(path_);
  Vdp v;
  std::string why;
  EXPECT_EQ(load_machine_state(path_, v, why), StateLoad::Damaged);
  EXPECT_FALSE(why.empty());
}

TEST_F(MachineStateTest, SavingReplacesTheFileAndMakesTheDefaultFolder) {
  Vdp v;
  std::string why;
  write(std::vector<char>(10, 'z'));
  ASSERT_TRUE(save_machine_state(path_, v, why)) << why;
  EXPECT_EQ(load_machine_state(path_, v, why), StateLoad::Loaded);
  std::string deep = (dir_ / "a" / "b" / "machine-state").string();
  EXPECT_FALSE(save_machine_state(deep, v, why));  // only the default's folder is made
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(save_machine_state(deep, v, why, true)) << why;
  EXPECT_TRUE(fs::exists(deep));
}

// A save that would write the bytes the file already holds leaves the file alone (no new file
// renamed over it); any difference, even in the checksum alone, writes it.
TEST_F(MachineStateTest, SavingTheSameStateAgainLeavesTheFile) {
  auto inode = [this] {  // a new file renamed over the old one has a new inode
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  Vdp v;
  fill(v);
  std::string why;
  ASSERT_TRUE(save_machine_state(path_, v, why)) << why;
  const std::vector<char> first = bytes();
  const auto first_inode = inode();
  ASSERT_TRUE(save_machine_state(path_, v, why)) << why;
  EXPECT_EQ(inode(), first_inode);
  EXPECT_EQ(bytes(), first);

  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> change_file;
    std::function<void(Vdp&)> change_device;
  };
  const Case cases[] = {
      {"memory byte", nullptr, [](Vdp& d) { d.memory()[0x1FFFF] ^= 1; }},
      {"register", nullptr, [](Vdp& d) { d.out(vdp::kControl, 0x33), d.out(vdp::kControl, 0x87); }},
      {"address", nullptr, [](Vdp& d) { d.out(vdp::kData, 0); }},
      {"checksum in the file", [](std::vector<char>& b) { b[24] ^= 1; }, nullptr},
      {"file one byte longer", [](std::vector<char>& b) { b.push_back(0); }, nullptr},
      {"file one byte shorter", [](std::vector<char>& b) { b.pop_back(); }, nullptr},
  };
  for (const Case& c : cases) {
    Vdp d;
    fill(d);
    write(first);
    if (c.change_file) {
      std::vector<char> b = first;
      c.change_file(b);
      write(b);
    }
    if (c.change_device) c.change_device(d);
    const auto before = inode();
    ASSERT_TRUE(save_machine_state(path_, d, why)) << c.name << ": " << why;
    EXPECT_NE(inode(), before) << c.name;
    Vdp loaded;
    EXPECT_EQ(load_machine_state(path_, loaded, why), StateLoad::Loaded) << c.name << ": " << why;
    EXPECT_EQ(loaded.memory(), d.memory()) << c.name;
    EXPECT_EQ(loaded.registers(), d.registers()) << c.name;
    EXPECT_EQ(loaded.address(), d.address()) << c.name;
  }
}

TEST_F(MachineStateTest, PathsFromTheOptionAndTheEnvironment) {
  std::string old_state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_STATE_HOME", "/xdg/state", 1);
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(machine_state_path(""), "/xdg/state/tarvic/machine-state");
  EXPECT_EQ(machine_state_path("none"), "");
  EXPECT_EQ(machine_state_path("my.state"), "my.state");
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  EXPECT_EQ(default_machine_state_path(), "/home/u/.local/state/tarvic/machine-state");
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(default_machine_state_path(), "");
  if (!old_state.empty()) ::setenv("XDG_STATE_HOME", old_state.c_str(), 1);
  if (!old_home.empty()) ::setenv("HOME", old_home.c_str(), 1);
}

}  // namespace
}  // namespace tarvic::platform
