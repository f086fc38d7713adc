// vdpload as its users run it: the message, the exit codes, the padding and truncation of the
// picture, the address bits it leaves to register 14, and the machine-state file that carries
// the upload to the next program (tarvic reads it back through the data port).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine_state.h"
#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;
using platform::Vdp;
using test::ProcessResult;
using test::run_process;

constexpr size_t kPicture = 0xD400;

std::string vdpload_binary() {
  return (fs::path(test::tarvic_binary()).parent_path() / "vdpload").string();
}

class VdploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvic-vdpload-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    state_ = (dir_ / "st").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = (dir_ / name).string();
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  static std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + i / 256);
    return b;
  }
  ProcessResult vdpload(std::vector<std::string> args) {
    args.insert(args.begin(), vdpload_binary());
    return run_process(args, "", 20, dir_.string());
  }
  // A state whose memory is all 0xFF (and whose register 14 is `r14`), to see what is written.
  void prepare_state(uint8_t r14 = 0) {
    Vdp v;
    v.memory().fill(0xFF);
    v.out(platform::vdp::kControl, r14);
    v.out(platform::vdp::kControl, 0x80 + 14);
    std::string why;
    ASSERT_TRUE(platform::save_machine_state(state_, v, why)) << why;
  }
  Vdp state() {
    Vdp v;
    std::string why;
    EXPECT_EQ(platform::load_machine_state(state_, v, why), platform::StateLoad::Loaded) << why;
    return v;
  }

  fs::path dir_;
  std::string state_;
};

TEST_F(VdploadTest, PictureSizes) {
  struct Case {
    const char* name;
    size_t size;
  };
  for (const Case& c : {Case{"empty", 0}, Case{"short", 1000}, Case{"exact", kPicture},
                        Case{"longer", kPicture + 5000}}) {
    prepare_state();
    std::vector<uint8_t> bytes = pattern(c.size);
    std::string pic = file(std::string(c.name) + ".pic", bytes);
    ProcessResult r = vdpload({"--state", state_, pic});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, "Cargando '" + pic + "'...\n") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    Vdp v = state();
    for (size_t a = 0; a < kPicture; ++a) {
      ASSERT_EQ(v.memory()[a], a < c.size ? bytes[a] : 0) << c.name << " at " << a;
    }
    EXPECT_EQ(v.memory()[kPicture], 0xFF) << c.name;  // exactly 0xD400 bytes written
    EXPECT_EQ(v.memory()[0x1FFFF], 0xFF) << c.name;
  }
}

TEST_F(VdploadTest, AddressBits14To16AreRegister14s) {
  prepare_state(4);  // page 1 of SCREEN 4 and 5
  std::string pic = file("p", pattern(kPicture));
  ASSERT_EQ(vdpload({"--state=" + state_, pic}).status, 0);
  Vdp v = state();
  EXPECT_EQ(v.memory()[0], 0xFF);
  EXPECT_EQ(v.memory()[0x10000], pattern(1)[0]);
  EXPECT_EQ(v.memory()[0x10000 + kPicture - 1], pattern(kPicture)[kPicture - 1]);
}

TEST_F(VdploadTest, FailuresPrintNothingAndExit1) {
  prepare_state();
  fs::create_directories(dir_ / "folder");
  for (std::vector<std::string> args : {std::vector<std::string>{"--state", state_},
                                        {"--state", state_, ""},
                                        {"--state", state_, "absent.pic"},
                                        {"--state", state_, "folder"}}) {
    ProcessResult r = vdpload(args);
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    EXPECT_EQ(r.err, "") << args.back();
  }
  EXPECT_EQ(state().memory()[0], 0xFF);  // nothing uploaded
}

TEST_F(VdploadTest, ANameWithBlanksAndExtraArgumentsIgnored) {
  std::string pic = file("my picture.bin", pattern(10));
  ProcessResult r = vdpload({"--state", state_, "my picture.bin", "extra", "args"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Cargando 'my picture.bin'...\n");
  EXPECT_EQ(state().memory()[9], pattern(10)[9]);
}

TEST_F(VdploadTest, StateOptions) {
  std::string pic = file("p", pattern(100));
  // none: nothing is kept.
  ProcessResult r = vdpload({"--state", "none", pic});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(fs::exists(state_));
  // The default lives under XDG_STATE_HOME, its folder made.
  std::string xdg = (dir_ / "xdg").string();
  r = run_process({"/usr/bin/env", "XDG_STATE_HOME=" + xdg, vdpload_binary(), pic}, "", 20);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(xdg + "/tarvic/machine-state"));
  // A damaged state: one line, then the upload goes on from power-on state.
  { std::ofstream(state_) << "garbage"; }
  r = vdpload({"--state", state_, pic});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "vdpload: machine state " + state_ +
                       " ignored (not a machine-state file): starting from power-on state\n");
  EXPECT_EQ(state().memory()[99], pattern(100)[99]);
  // A state that cannot be written: one line and status 1.
  r = vdpload({"--state", (dir_ / "no" / "such" / "st").string(), pic});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write machine state"), std::string::npos) << r.err;
  // Bad host options.
  EXPECT_EQ(vdpload({"--state"}).status, 2);
  EXPECT_EQ(vdpload({"--bogus", pic}).status, 2);
  r = vdpload({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: vdpload"), std::string::npos);
}

// vdpload, then tarvic with the same state: a program reads the picture back through the
// data port, and tarvic keeps it when it ends.
TEST_F(VdploadTest, TheNextProgramSeesTheUpload) {
  std::vector<uint8_t> bytes = pattern(kPicture);
  std::string pic = file("PIC", bytes);
  ASSERT_EQ(vdpload({"--state", state_, pic}).status, 0);
  const std::string program =
      "OUT &H3C1,0: OUT &H3C1,&H8E: OUT &H3C1,&H34: OUT &H3C1,&H12\n"
      "PRINT INP(&H3C0); INP(&H3C0)\n";
  ProcessResult r = run_process({test::tarvic_binary(), "--display", "none", "--state", state_},
                                program, 20, dir_.string());
  EXPECT_EQ(r.status, 0) << r.err;
  std::string want = " " + std::to_string(bytes[0x1234]) + "  " + std::to_string(bytes[0x1235]);
  EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
  Vdp v = state();
  EXPECT_EQ(v.memory()[0x2000], bytes[0x2000]);
  // tarvic with no state kept sees power-on memory.
  r = run_process({test::tarvic_binary(), "--display", "none", "--state", "none"}, program, 20,
                  dir_.string());
  EXPECT_NE(r.out.find(" 0  0"), std::string::npos) << r.out;
}

TEST_F(VdploadTest, TarvicIgnoresADamagedStateAndSaysWhenItCannotKeepOne) {
  { std::ofstream(state_) << std::string(5000, 'x'); }
  ProcessResult r = run_process({test::tarvic_binary(), "--display", "none", "--state", state_},
                                "PRINT 7\n", 20, dir_.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tarvic: machine state " + state_ +
                       " ignored (not a machine-state file): starting from power-on state\n");
  EXPECT_NE(r.out.find(" 7"), std::string::npos);
  state();  // written again, whole
  r = run_process({test::tarvic_binary(), "--display", "none", "--state",
                   (dir_ / "missing-folder" / "st").string()},
                  "PRINT 7\n", 20, dir_.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tarvic: cannot write machine state"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace tarvic
