// The interpreter from start to exit: start-up, the banner or the named program, direct mode.
#pragma once
#include <cstdint>
#include <string>

namespace tarvic {
namespace platform {
struct Machine;
}

struct RunOptions {
  std::string command_tail;
  std::string host_program;       // a program named by a host path
  bool virtual_clock = false;     // ticks follow executed statements (platform/clock.h)
  uint32_t speed = 0;             // statements a second at most (0 = free, platform/pacer.h)
  bool decode = true;             // decoded forms of statements are kept (off: --no-decode)
  bool count_statements = false;  // the count of statements executed, on stderr at the end
  // A front end (or a key script) is the console: lines are read on the screen with keys from
  // the keyboard layer, and what the screen shows is not copied to standard output.
  bool console_screen = false;
};

// Runs until SYSTEM, the end of input or a start-up error; returns the host exit status (0).
int run_tarvic(platform::Machine& machine, const RunOptions& options);

}  // namespace tarvic
