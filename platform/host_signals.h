// The host's request to end (SIGTERM, SIGHUP): the handler only sets a flag, which the
// statement loop and the console's waits look at, so that the interpreter leaves through its
// exit path and closes its files. The flag is the one piece of process state a signal handler
// can reach.
#pragma once

namespace tarvic::platform {

// Installs the handlers, without restarting interrupted reads: a wait for input ends at once.
void install_termination_handlers();
bool termination_requested();
// The same request from inside tarvic (the window closed).
void request_termination();

}  // namespace tarvic::platform
