// A started interpreter whose console output is dropped, for running graphics statements as
// direct lines and looking at the picture they leave through the graphics primitives.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/interp.h"
#include "core/startup.h"
#include "core/statement_loop.h"
#include "core/tokenizer.h"
#include "graphics/display_link.h"
#include "platform/machine.h"

namespace tarvic::test {

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest()
      : null_fd_(::open("/dev/null", O_RDWR)),
        machine_(std::make_unique<platform::Machine>(null_fd_, null_fd_)),
        in_(std::make_unique<Interp>(*machine_)) {
    start_interpreter(*in_);
    in_->StdinRedirected = false;  // an error must not end the interpreter
  }
  ~GraphicsTest() override {
    in_.reset();
    machine_.reset();
    ::close(null_fd_);
  }

  Interp& in() { return *in_; }

  // Runs one direct line; the number of the error it ended with, or 0.
  int run(const std::string& line) {
    Interp& i = in();
    i.ErrNumber = 0;
    i.CurrentLine = kDirectLine;
    TokenizedLine t = tokenize_line(i, reinterpret_cast<const uint8_t*>(line.c_str()));
    run_statements(i, t.text_ptr);
    i.Stop = StopKind::None;
    return i.ErrNumber;
  }

  // The colour of a screen pixel, read as POINT reads it (no viewport test).
  int pixel(int x, int y) {
    const machine::MachineOps& o = graphics::ops();
    o.gfx_map_point(in().layer, static_cast<int16_t>(x), static_cast<int16_t>(y));
    return o.gfx_read_pixel(in().layer);
  }

 private:
  int null_fd_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Interp> in_;
};

}  // namespace tarvic::test
