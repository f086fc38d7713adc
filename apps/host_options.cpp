#include "apps/host_options.h"

#include <cctype>
#include <filesystem>

namespace tarvic {

namespace {
// A program given as a host path is kept apart from the tail: the interpreter's option switch
// is "/" as well, and the tail parser would cut the name at the first slash. A word that does
// not start with "/" and holds one is a path; one that starts with "/" is a path when the host
// has such a file (an option such as /S:512 never names one).
bool is_host_path(const std::string& arg) {
  if (arg.empty()) return false;
  if (arg[0] != '/') return arg.find('/') != std::string::npos;
  std::error_code ec;
  return std::filesystem::is_regular_file(arg, ec);
}
}  // namespace

std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args,
                                              std::string& error) {
  HostOptions opts;
  std::string tail;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a.rfind("--", 0) == 0) {
      if (a == "--") {
        options_done = true;
      } else if (a == "--help") {
        opts.help = true;
      } else if (a == "--version") {
        opts.version = true;
      } else if (a == "--virtual-clock") {
        opts.virtual_clock = true;
      } else if (a == "--printer" || a.rfind("--printer=", 0) == 0) {
        if (a == "--printer") {
          if (i + 1 >= args.size()) {
            error = "tarvic: option --printer needs a file name";
            return std::nullopt;
          }
          opts.printer_file = args[++i];
        } else {
          opts.printer_file = a.substr(10);
        }
      } else if (a == "--drive" || a.rfind("--drive=", 0) == 0) {
        std::string map;
        if (a == "--drive") {
          if (i + 1 >= args.size()) {
            error = "tarvic: option --drive needs X=FOLDER";
            return std::nullopt;
          }
          map = args[++i];
        } else {
          map = a.substr(8);
        }
        char letter =
            map.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(map[0])));
        if (map.size() < 3 || map[1] != '=' || letter < 'A' || letter > 'Z') {
          error = "tarvic: option --drive needs X=FOLDER, not '" + map + "'";
          return std::nullopt;
        }
        opts.drives.emplace_back(letter, map.substr(2));
      } else {
        error = "tarvic: unknown option '" + a + "' (try --help)";
        return std::nullopt;
      }
      continue;
    }
    if (tail.empty() && opts.host_program.empty() && is_host_path(a)) {
      opts.host_program = a;
      continue;
    }
    if (!tail.empty()) tail += ' ';
    tail += a;
  }
  opts.command_tail = tail;
  return opts;
}

std::string host_usage() {
  return "usage: tarvic [host options] [PROGRAM] [/S:n] [/F:n] [/C:n] [/M:max[,blocks]] [/I] [/D]\n"
         "\n"
         "Host options:\n"
         "  --help            show this text and exit\n"
         "  --version         show the version and exit\n"
         "  --printer FILE    the standard printer writes to FILE (default: tarvic.prn in the\n"
         "                    current folder)\n"
         "  --virtual-clock   time advances one timer tick (1/18.2 s) per statement executed,\n"
         "                    from 01-01-1980 00:00:00: reproducible TIMER and ON TIMER\n"
         "  --drive X=FOLDER  drive X: is the host folder FOLDER (default: C: is the current\n"
         "                    folder; a drive without a folder is not ready)\n"
         "  --                end of host options\n"
         "\n"
         "PROGRAM may be a name as the interpreter knows it (default extension .BAS) or a host\n"
         "path containing '/'.\n";
}

}  // namespace tarvic
