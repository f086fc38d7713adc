// Start-up to a visible window: how long the window front end takes from nothing to its
// first picture presented, in phases. Run under a display (xvfb-run -a ./window_startup).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "frontend/window.h"
#include "platform/machine.h"

int main() {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  auto machine = std::make_unique<tarvic::platform::Machine>();
  const auto t1 = Clock::now();
  std::string error;
  auto window = tarvic::frontend::open_window(*machine, {}, error);
  const auto t2 = Clock::now();
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("machine %.1f ms, window open and first picture presented %.1f ms, total %.1f ms\n",
              ms(t0, t1), ms(t1, t2), ms(t0, t2));
  return 0;
}
