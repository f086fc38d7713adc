// An interpreter whose drive C: is a fresh host folder and whose console output goes to a file
// the test reads back; input is empty, so the first error ends it (type() then says false and
// ErrNumber holds the error).
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/direct_mode.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "platform/machine.h"

namespace tarvic::test {

class DosCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvic-doscmd-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    null_in_ = ::open("/dev/null", O_RDONLY);
    out_path_ = dir_.string() + ".out";
    out_ = ::open(out_path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    machine_ = std::make_unique<platform::Machine>(null_in_, out_);
    ASSERT_TRUE(machine_->files.map_drive('C', dir_.string()));
    in_ = std::make_unique<Interp>(*machine_);
    start_interpreter(*in_);
    in_->CurrentLine = kDirectLine;
  }
  void TearDown() override {
    in_.reset();
    machine_.reset();
    ::close(null_in_);
    ::close(out_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::remove(out_path_, ec);
  }
  // Takes a line as typed; false when an error ended the interpreter.
  bool type(const std::string& line) {
    try {
      direct_mode_line(*in_, line);
      return true;
    } catch (const InterpreterExit&) {
      return false;
    }
  }
  // The error a line raises (0 when it ran).
  int error_of(const std::string& line) { return type(line) ? 0 : in_->ErrNumber; }
  // Everything written to the console since the last call.
  std::string output() {
    in_->machine.console.flush();
    std::ifstream f(out_path_, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), {});
    std::string fresh = all.substr(std::min(seen_, all.size()));
    seen_ = all.size();
    return fresh;
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  bool exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }

  std::filesystem::path dir_;
  std::string out_path_;
  size_t seen_ = 0;
  int null_in_ = -1, out_ = -1;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Interp> in_;
};

}  // namespace tarvic::test
