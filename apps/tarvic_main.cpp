// tarvic: the interpreter's host entry point.
#include <csignal>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/host_options.h"
#include "core/interpreter.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = tarvic::parse_host_options(args, error);
  if (!opts) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(tarvic::host_usage().c_str(), stdout);
    return 0;
  }
  if (opts->version) {
    std::puts("tarvic 0.1.0");
    return 0;
  }
  auto machine = std::make_unique<tarvic::platform::Machine>();
  if (!opts->printer_file.empty()) machine->printer.set_path(opts->printer_file);
  for (const auto& [letter, folder] : opts->drives) {
    if (!machine->files.map_drive(letter, folder)) {
      std::fprintf(stderr, "tarvic: --drive %c=%s: no such folder\n", letter, folder.c_str());
      return 2;
    }
  }
  tarvic::RunOptions run{opts->command_tail, opts->host_program, opts->virtual_clock};
  return tarvic::run_tarvic(*machine, run);
}
