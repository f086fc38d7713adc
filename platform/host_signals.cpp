#include "platform/host_signals.h"

#include <csignal>
#include <initializer_list>

namespace tarvic::platform {

namespace {

volatile std::sig_atomic_t g_termination = 0;

extern "C" void on_termination(int sig) {
  g_termination = sig;
}

}  // namespace

void install_termination_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_termination;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so that the exit path can run
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

void request_termination() {
  g_termination = SIGTERM;
}

bool termination_requested() {
  return g_termination != 0;
}

int termination_signal() {
  return g_termination;
}

int exit_status_after_signal(int status) {
  int sig = g_termination;
  return sig == SIGINT || sig == SIGQUIT ? 128 + sig : status;
}

}  // namespace tarvic::platform
