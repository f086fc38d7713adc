#include "apps/host_options.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace tarvic {

namespace {
// The host options that take a value, as "--name VALUE" or "--name=VALUE"; nullptr for others.
const char* valued_option(const std::string& arg) {
  for (const char* name : {"--printer", "--display", "--keys", "--dump-screen"}) {
    std::string_view n(name);
    if (arg == n ||
        (arg.size() > n.size() && arg.compare(0, n.size(), n) == 0 && arg[n.size()] == '=')) {
      return name;
    }
  }
  return nullptr;
}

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
      } else if (a.rfind("--fault=", 0) == 0) {
        // For tests, not shown by --help: one DOS file call fails as a failing disk would.
        opts.fault = a.substr(8);
      } else if (a == "--virtual-clock") {
        opts.virtual_clock = true;
      } else if (const char* name = valued_option(a)) {
        std::string value;
        if (a.size() > std::string_view(name).size()) {
          value = a.substr(std::string_view(name).size() + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          error = std::string("tarvic: option ") + name + " needs a value";
          return std::nullopt;
        }
        if (std::string_view(name) == "--printer") opts.printer_file = value;
        if (std::string_view(name) == "--keys") opts.keys_file = value;
        if (std::string_view(name) == "--dump-screen") opts.dump_file = value;
        if (std::string_view(name) == "--display") {
          if (value != "terminal" && value != "none") {
            error = "tarvic: --display takes terminal or none, not '" + value + "'";
            return std::nullopt;
          }
          opts.display = value;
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
         "  --display terminal|none\n"
         "                    terminal: the screen drawn in the terminal (the default when\n"
         "                    standard input and output are terminals); none: nothing shown,\n"
         "                    standard input and output read and written as files\n"
         "  --keys FILE       type the keys of a key script (see README) as the interpreter\n"
         "                    reads keys; the screen is then the console even with none\n"
         "  --dump-screen FILE\n"
         "                    at the end, write the 25 text rows to FILE\n"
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
