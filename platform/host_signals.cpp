#include "platform/host_signals.h"

#include <csignal>

namespace tarvic::platform {

namespace {

volatile std::sig_atomic_t g_termination = 0;

extern "C" void on_termination(int) {
  g_termination = 1;
}

}  // namespace

void install_termination_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_termination;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so that the exit path can run
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void request_termination() {
  g_termination = 1;
}

bool termination_requested() {
  return g_termination != 0;
}

}  // namespace tarvic::platform
