/*
 * Runs a function on a second thread with a chosen stack size while the caller waits, and passes
 * its result back through a Job in the caller's frame. The join comes before that frame ends, so
 * the thread's pointer stays valid.
 */
#include "apps/large_stack.h"

#include <pthread.h>

#include <csignal>

namespace tarvic {

namespace {

struct Job {
  const std::function<int()>* body;
  sigset_t signals;
  int result = 0;
};

sigset_t termination_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&set, sig);
  return set;
}

extern "C" void* run_job(void* arg) {
  Job& job = *static_cast<Job*>(arg);
  // A new thread inherits its creator's signal mask, here with these signals blocked, so it must
  // unblock them before the body runs.
  pthread_sigmask(SIG_UNBLOCK, &job.signals, nullptr);
  job.result = (*job.body)();
  return nullptr;
}

}  // namespace

int run_on_large_stack(size_t bytes, const std::function<int()>& body) {
  Job job{&body, termination_signals()};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return body();
  pthread_t thread;
  sigset_t old;
  // Blocked here, the signals can only be taken by the new thread, which unblocks them.
  pthread_sigmask(SIG_BLOCK, &job.signals, &old);
  bool made = pthread_attr_setstacksize(&attr, bytes) == 0 &&
              pthread_create(&thread, &attr, run_job, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!made) {
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return body();
  }
  pthread_join(thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return job.result;
}

}  // namespace tarvic
