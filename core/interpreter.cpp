#include "core/interpreter.h"

#include <cstdio>

#include "console/console_output.h"
#include "console/screen_statements.h"
#include "core/direct_mode.h"
#include "core/error.h"
#include "core/error_handling.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "files/program_files.h"
#include "machine/machine_layer.h"
#include "machine/machine_ops.h"

namespace tarvic {

int run_tarvic(platform::Machine& machine, const RunOptions& options) {
  Interp in(machine);
  in.CommandTail = options.command_tail;
  in.HostProgram = options.host_program;
  in.DecodeCache = options.decode;
  machine.clock.set_virtual(options.virtual_clock);
  in.layer.pacer.set_rate(options.speed);
  machine.synth.restart();  // the sound's time starts with the clock's
  if (options.console_screen) {
    // The editor reads the keyboard layer: its events (the break key, trapped keys) first.
    in.Editor.use_keyboard = true;
    in.Editor.mirror = false;
  }
  try {
    try {
      start_interpreter(in);
    } catch (const BasicError& e) {
      report_message(in, error_message(e.number));  // ends the interpreter
    }
    bool program = !in.StartupFileName.empty() || !in.HostProgram.empty();
    if (!in.StdinRedirected && !program) {
      print_banner(in);
      key_line_on(in);
    }
    if (program) {
      // Run as RUN "name" would; an error while it loads is a start-up error and ends.
      try {
        if (!in.HostProgram.empty())
          run_host_program(in, in.HostProgram);
        else
          run_startup_program(in, in.StartupFileName);
      } catch (const BasicError& e) {
        report_message(in, error_message(e.number));
      }
    }
    in.CurrentLine = kDirectLine;
    direct_mode_loop(in, true);
  } catch (const InterpreterExit&) {
  }
  machine::machine_end(in.layer);
  console_flush(in);
  if (options.count_statements) {
    std::fprintf(stderr, "tarvic: %llu statements\n",
                 static_cast<unsigned long long>(in.layer.statements_run()));
  }
  return 0;
}

}  // namespace tarvic
