// tarvic: the interpreter's host entry point. Host options first, then the front end, the
// interpreter's run, and the front end's last picture and screen dump.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/host_options.h"
#include "apps/large_stack.h"
#include "apps/manual_page.h"
#include "apps/version.h"
#include "core/interpreter.h"
#include "frontend/audio_out.h"
#include "frontend/frontend.h"
#include "frontend/joystick_input.h"
#include "platform/fault.h"
#include "platform/host_signals.h"
#include "platform/machine.h"
#include "platform/machine_state.h"

namespace {

// Auto is used whenever parse_display returns no value. tarvic_main calls this twice, for the
// session and for the audio decision, so both start from the same display setting.
tarvic::frontend::FrontendOptions frontend_options(const tarvic::HostOptions& o) {
  tarvic::frontend::FrontendOptions f;
  f.display = tarvic::frontend::parse_display(o.display).value_or(tarvic::frontend::Display::Auto);
  f.keys_file = o.keys_file;
  f.dump_file = o.dump_file;
  f.screenshot_file = o.screenshot_file;
  return f;
}

// Everything but the signal setup, on the interpreter's own stack.
int tarvic_main(const std::vector<std::string>& args) {
  std::string error;
  auto opts = tarvic::parse_host_options(args, error);
  if (!opts) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // Help, version and the manual page are answered before the machine is built, so they neither
  // read nor write the state file and need no display. With several of them given, the first
  // tested here wins.
  if (opts->help) {
    std::fputs(tarvic::host_usage().c_str(), stdout);
    return 0;
  }
  if (opts->version) {
    std::puts("tarvic " TARVIC_VERSION);
    return 0;
  }
  if (opts->manual_page) {
    std::fputs(tarvic::manual_page(TARVIC_VERSION).c_str(), stdout);
    return 0;
  }
  // Declared ahead of the front end and the sound, which hold on to it, so that it is destroyed
  // after them.
  auto machine = std::make_unique<tarvic::platform::Machine>();
  if (!opts->fault.empty()) {
    auto fault = tarvic::platform::parse_fault(opts->fault);
    if (!fault) {
      std::fprintf(stderr, "tarvic: unknown fault '%s'\n", opts->fault.c_str());
      return 2;
    }
    machine->files.set_fault(*fault);
  }
  tarvic::platform::install_termination_handlers();
  machine->shell_allowed = !opts->no_shell;
  // The display processor's memory and registers as the last program left them.
  const std::string state = tarvic::platform::machine_state_path(opts->state_file);
  // The memory is restored before the front end starts. The same path serves again for saving at
  // the end; the early returns in between leave without saving.
  tarvic::platform::restore_machine_state(state, machine->vdp, "tarvic");
  if (!opts->printer_file.empty()) machine->printer.set_path(opts->printer_file);
  for (int port = 0; port < 2; ++port) {
    if (opts->com[port].empty()) continue;
    std::string name = "COM" + std::to_string(port + 1);
    // Port 0 is called "COM1" and reported as --com1. The link is moved into the machine, which
    // owns it from then on.
    auto link = tarvic::platform::make_serial_link(opts->com[port], name, error);
    if (!link) {
      std::fprintf(stderr, "tarvic: --com%d: %s\n", port + 1, error.c_str());
      return 2;
    }
    machine->attach_serial(port, std::move(link));
  }
  // The path and the routed flag are set together; without the option neither is touched.
  if (!opts->lpt2.empty()) {
    machine->lpt2.set_path(opts->lpt2);
    machine->lpt2_routed = true;
  }
  if (!opts->lpt3.empty()) {
    machine->lpt3.set_path(opts->lpt3);
    machine->lpt3_routed = true;
  }
  for (const auto& [letter, folder] : opts->drives) {
    if (!machine->files.map_drive(letter, folder)) {
      std::fprintf(stderr, "tarvic: --drive %c=%s: no such folder\n", letter, folder.c_str());
      return 2;
    }
  }
  // The window's events feed the game port; the joysticks are opened at the window's first.
  std::unique_ptr<tarvic::frontend::JoystickInput> joysticks;
  auto f_options = frontend_options(*opts);
  auto source = tarvic::frontend::parse_joystick_source(opts->joystick)
                    .value_or(tarvic::frontend::JoystickSource::Sticks);
  // The callback holds joysticks and machine by reference, so both must outlive the session; being
  // declared before it, they are destroyed after it. The source is copied.
  f_options.window_event = [&joysticks, &machine, source](const SDL_Event& e) {
    if (!joysticks)
      joysticks = std::make_unique<tarvic::frontend::JoystickInput>(machine->game_port, source);
    joysticks->handle(e);
  };
  auto session = tarvic::frontend::FrontendSession::start(*machine, f_options, error);
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Sound: the audio device wherever a screen is shown, and the recording.
  tarvic::frontend::AudioOptions audio;
  audio.wav_file = opts->wav_file;
  // The display is worked out from the option and from whether standard input and output are
  // terminals. --mute rules out the device alone; the recording's file name is passed on either
  // way.
  audio.device = !opts->mute && tarvic::frontend::choose_display(
                                    frontend_options(*opts).display,
                                    machine->console.stdin_is_terminal(),
                                    machine->console.stdout_is_terminal()) !=
                                    tarvic::frontend::Display::None;
  tarvic::frontend::AudioOut sound(*machine, audio);
  // The three values are matched by position, so they depend on the order of the first members of
  // RunOptions.
  tarvic::RunOptions run{opts->command_tail, opts->host_program, opts->virtual_clock};
  run.console_screen = session->console_screen();
  run.speed = opts->speed;
  run.count_statements = opts->count_statements;
  run.decode = opts->decode;
  int status = tarvic::run_tarvic(*machine, run);
  sound.finish();
  bool finished = session->finish(error);
  if (!finished) {
    session.reset();  // the terminal is put back before the message
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  // The state is saved even when the front end could not finish. The last argument tells whether
  // the path is the default one or was named by the user.
  bool kept =
      tarvic::platform::keep_machine_state(state, machine->vdp, "tarvic", opts->state_file.empty());
  // A failure to finish or to save outranks the interpreter's own status and gives 1.
  return finished && kept ? tarvic::platform::exit_status_after_signal(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A write to a pipe whose reader has gone then fails with an error instead of ending the
  // process. The setting holds for the whole process, the interpreter's thread included.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Capturing args by reference is sound because the call returns only after the body has ended.
  return tarvic::run_on_large_stack(tarvic::kInterpreterStackBytes,
                                    [&args] { return tarvic_main(args); });
}
