// The host's request to end (SIGTERM, SIGHUP, and SIGINT and SIGQUIT from outside: where Ctrl-C
// is the break key, the terminal and the window take it as a key and no signal comes): the
// handler only records the signal, which the statement loop and the console's waits look at,
// so that the interpreter leaves through its exit path and closes its files. The record is the
// one piece of process state a signal handler can reach.
#pragma once

namespace tarvic::platform {

// Installs the handlers, without restarting interrupted reads: a wait for input ends at once.
void install_termination_handlers();
bool termination_requested();
// The signal that asked to end, 0 for none.
int termination_signal();
// The process's exit status after the exit path: 128 + the signal for SIGINT and SIGQUIT, as a
// shell expects of a program they stopped; `status` otherwise (SIGTERM and SIGHUP end as
// SYSTEM does).
int exit_status_after_signal(int status);
// The same request from inside tarvic (the window closed): it ends as SIGTERM does.
void request_termination();

}  // namespace tarvic::platform
