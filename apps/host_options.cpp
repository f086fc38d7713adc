/*
 * Turns the command line's words into a HostOptions and renders the option lists for the usage
 * text and the manual page. parse_host_options walks the words once: find_option looks a "--" word
 * up in kHostOptions, and the row's setter stores the value or rejects it with a message. Other
 * words become the host program or are joined into the command tail. The help functions read the
 * same table, so what is parsed and what is listed stay together. kSwitches holds help text only;
 * those switches pass through in the tail unparsed.
 */
#include "apps/host_options.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace tarvic {

namespace {

using Setter = bool (*)(HostOptions&, const std::string& value, std::string& error);

// One row per host option: --help (and anything else that lists the options) is made from
// this table, so a new option is one row here and one field in HostOptions.
struct HostOption {
  // The views point at string literals, which live as long as the process, so the rows that the
  // help functions copy out of the table stay valid.
  std::string_view name;   // "--printer"
  // An empty placeholder also makes the parser take no following word and find_option refuse the
  // "=value" form.
  std::string_view value;  // the value's placeholder ("" for a switch)
  std::string_view help;   // one paragraph; wrapped when shown
  bool hidden;             // for tests: parsed but not listed
  // A setter that returns false has to fill the error itself: the parser passes the message on
  // unchanged.
  Setter set;
};

// The match is exact and case-sensitive, and an empty value is refused, so an empty display field
// afterwards can only mean that the option was not given. When the option is repeated, the last
// one wins.
bool set_display(HostOptions& o, const std::string& v, std::string& error) {
  if (v != "window" && v != "terminal" && v != "none") {
    error = "tarvic: --display takes window, terminal or none, not '" + v + "'";
    return false;
  }
  o.display = v;
  return true;
}

bool set_joystick(HostOptions& o, const std::string& v, std::string& error) {
  if (v != "sticks" && v != "mouse" && v != "none") {
    error = "tarvic: --joystick takes sticks, mouse or none, not '" + v + "'";
    return false;
  }
  o.joystick = v;
  return true;
}

// Splits "c=/home/x" into the letter 'C' and the folder "/home/x". The folder is not looked up
// here; tarvic_main finds out whether it exists when it maps the drives. A repeated letter is
// appended as a further entry, not replaced.
bool set_drive(HostOptions& o, const std::string& map, std::string& error) {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  // An empty value gives letter 0, which the range test below refuses.
  char letter =
      map.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(map[0])));
  // The size test has to come first, as it guards map[1]. Three characters are the least that can
  // hold a letter, the equals sign and a folder name.
  if (map.size() < 3 || map[1] != '=' || letter < 'A' || letter > 'Z') {
    error = "tarvic: option --drive needs X=FOLDER, not '" + map + "'";
    return false;
  }
  o.drives.emplace_back(letter, map.substr(2));
  return true;
}

// Accepts "full" or a decimal number from 1 to 4294967295. The field uses 0 for full speed, so a
// typed 0 is refused instead of silently meaning no limit.
bool set_speed(HostOptions& o, const std::string& v, std::string& error) {
  if (v == "full") {
    o.speed = 0;
    return true;
  }
  uint64_t n = 0;
  // Ten digits are enough for 4294967295, and the largest ten-digit number, 9999999999, still fits
  // in 64 bits, so n cannot overflow before the range test.
  bool digits = !v.empty() && v.size() <= 10;
  for (char c : v) {
    // Once false, the flag stays false: "12x" stops with n at 12 and is still refused. A sign, a
    // blank or a decimal point fails in the same way.
    digits = digits && c >= '0' && c <= '9';
    if (digits) n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  // 4294967296 has ten digits and gets past the digit check; the comparison here is what keeps the
  // cast below from cutting it down to 0.
  if (!digits || n == 0 || n > UINT32_MAX) {
    error = "tarvic: --speed takes full or a number of statements a second, not '" + v + "'";
    return false;
  }
  o.speed = static_cast<uint32_t>(n);
  return true;
}

// The order of the rows is the order in which help shows them. The setter of a switch returns the
// value it has just assigned, which is true and so also reports success; --no-decode assigns false
// and negates it for the same reason.
constexpr HostOption kHostOptions[] = {
    {"--help", "", "show this text and exit", false,
     [](HostOptions& o, const std::string&, std::string&) { return o.help = true; }},
    {"--version", "", "show the version and exit", false,
     [](HostOptions& o, const std::string&, std::string&) { return o.version = true; }},
    {"--printer", "FILE|'|COMMAND'",
     "the standard printer (LPT1:, LPRINT, LLIST, printer echo) writes to FILE (default: "
     "tarvic.prn in the current folder), or through a pipe to COMMAND, started at a print "
     "job's first byte and ended with the job (for example '|lp')",
     false,
     [](HostOptions& o, const std::string& v, std::string&) {
       // An empty value, as in "--printer=", is accepted and has the effect of no option, because
       // tarvic_main sets a path only when this field is not empty.
       o.printer_file = v;
       return true;
     }},
    {"--lpt2", "FILE|'|COMMAND'", "LPT2: prints there instead of on the standard printer", false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.lpt2 = v;
       return true;
     }},
    {"--lpt3", "FILE|'|COMMAND'", "LPT3: prints there instead of on the standard printer", false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.lpt3 = v;
       return true;
     }},
    {"--com1", "SPEC",
     "attach COM1: to loop (a loopback plug), pty (a pseudo-terminal, its path printed on "
     "standard error), tcp:HOST:PORT (connect out), listen:PORT (accept one connection on "
     "127.0.0.1) or a host serial device path; without it the machine has no COM1:",
     false,
     [](HostOptions& o, const std::string& v, std::string&) {
       // The text is stored unchecked. tarvic_main hands it to make_serial_link, and a refusal
       // there ends the program with status 2. The index is the port number less one.
       o.com[0] = v;
       return true;
     }},
    {"--com2", "SPEC", "attach COM2: in the same way", false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.com[1] = v;
       return true;
     }},
    {"--display", "window|terminal|none",
     "window: the screen in a window of its own (the default when a display is there and "
     "standard input and output are terminals); terminal: the screen drawn in the terminal (the "
     "default at a terminal without a display); none: nothing shown, standard input and output "
     "read and written as files",
     false, set_display},
    {"--joystick", "sticks|mouse|none",
     "what feeds the game port in the window: sticks, the host's game controllers and "
     "joysticks as joysticks A and B (the default); mouse, the mouse as joystick A (its "
     "position in the window, left and right buttons) and a controller as B; none, no joystick",
     false, set_joystick},
    {"--keys", "FILE",
     "type the keys of a key script (see README) as the interpreter reads keys; the screen is "
     "then the console even with none",
     false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.keys_file = v;
       return true;
     }},
    {"--dump-screen", "FILE", "at the end, write the 25 text rows to FILE", false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.dump_file = v;
       return true;
     }},
    {"--screenshot", "FILE.png",
     "at the end, write the picture as the program left it to FILE.png (the mode's own pixels; "
     "works with every display, none included)",
     false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.screenshot_file = v;
       return true;
     }},
    {"--state", "FILE|none",
     "keep the display processor's memory and registers in FILE between programs, as a "
     "powered machine keeps them (default: $XDG_STATE_HOME/tarvic/machine-state, or "
     "~/.local/state/tarvic/machine-state); none: start from power-on state and keep nothing",
     false,
     [](HostOptions& o, const std::string& v, std::string& error) {
       // An empty field stands for the default file, so "--state=" would pass for a run without
       // the option; it is refused here to keep the two apart.
       if (v.empty()) {
         error = "tarvic: option --state needs FILE or none";
         return false;
       }
       o.state_file = v;
       return true;
     }},
    {"--virtual-clock", "",
     "time advances one timer tick (1/18.2 s) per statement executed, from 01-01-1980 "
     "00:00:00: reproducible TIMER and ON TIMER",
     false,
     [](HostOptions& o, const std::string&, std::string&) { return o.virtual_clock = true; }},
    {"--no-shell", "",
     "SHELL starts nothing and fails as when no shell can be started: for running programs "
     "from elsewhere",
     false, [](HostOptions& o, const std::string&, std::string&) { return o.no_shell = true; }},
    {"--speed", "N|full",
     "run at most N statements a second, paced on the host clock (TIMER and sound keep real "
     "time), for programs whose timing rests on delay loops; full (the default) runs free",
     false, set_speed},
    {"--wav", "FILE",
     "record the sound (speaker and sound generator) to FILE, a 16-bit mono WAV at 44,100 "
     "samples a second, with any display; sample-exact with --virtual-clock",
     false,
     [](HostOptions& o, const std::string& v, std::string&) {
       o.wav_file = v;
       return true;
     }},
    {"--mute", "", "no sound from the audio device (a --wav recording still records)", false,
     [](HostOptions& o, const std::string&, std::string&) { return o.mute = true; }},
    {"--drive", "X=FOLDER",
     "drive X: is the host folder FOLDER (default: C: is the current folder; a drive without a "
     "folder is not ready)",
     false, set_drive},
    // The manual page, made from this table.
    {"--manual-page", "", "", true,
     [](HostOptions& o, const std::string&, std::string&) { return o.manual_page = true; }},
    // For bench/run: the number of statements executed, on standard error at the end.
    {"--count-statements", "", "", true,
     [](HostOptions& o, const std::string&, std::string&) { return o.count_statements = true; }},
    // For tests and bench/run: every statement runs from its text, no decoded forms kept.
    {"--no-decode", "", "", true,
     [](HostOptions& o, const std::string&, std::string&) { return !(o.decode = false); }},
    // One DOS file call fails as a failing disk would.
    {"--fault", "KIND[:n]", "", true,
     [](HostOptions& o, const std::string& v, std::string&) {
       // Kept as text; tarvic_main parses it and refuses an unknown kind before anything runs.
       o.fault = v;
       return true;
     }},
};

// The interpreter's own switches, which it reads from its command tail.
constexpr HostOptionHelp kSwitches[] = {
    {"/S:n", "",
     "largest random-file record length (default 128); each file block takes 194 + n bytes"},
    {"/F:n", "", "number of files open at once, 0 to 16 (default 3)"},
    {"/C:n", "", "bytes of each of the two serial receive queues (default 256)"},
    {"/M:max[,blocks]", "",
     "highest workspace address the interpreter uses, and the 16-byte paragraphs it keeps "
     "(the rest is left for SHELL)"},
    {"/I", "", "accepted; file blocks are always reserved at start-up"},
    {"/D", "", "keep the double-precision versions of SQR, SIN, COS, TAN, ATN, LOG, EXP and ^"},
};

// Returns the row for a word, or null when there is none. "--speed" matches with the value still
// to come and "--speed=100" with the value inside the word. "--help=x" finds nothing, because a
// switch takes no value, and the parser then reports it as unknown.
const HostOption* find_option(std::string_view arg, bool& has_inline_value) {
  for (const HostOption& opt : kHostOptions) {
    if (arg == opt.name) {
      has_inline_value = false;
      return &opt;
    }
    // The length test guards the index at the end of the condition. Requiring '=' right after the
    // name keeps a longer word such as "--com1x" from matching "--com1".
    if (!opt.value.empty() && arg.size() > opt.name.size() &&
        arg.compare(0, opt.name.size(), opt.name) == 0 && arg[opt.name.size()] == '=') {
      has_inline_value = true;
      return &opt;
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
  // "games/RUN.BAS" is a path by its slash alone, whether or not the file exists; "GAME" is left
  // for the interpreter to look up.
  if (arg[0] != '/') return arg.find('/') != std::string::npos;
  // With an error code the check does not throw on a file system error: a name that cannot be
  // examined counts as no path and goes to the tail.
  std::error_code ec;
  return std::filesystem::is_regular_file(arg, ec);
}

// Words of `text` filled into lines of at most `width` characters, each after `indent`.
std::string wrapped(std::string_view text, size_t indent, size_t width) {
  std::string out, line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    // The width includes the indent, and the 1 is the blank before the word. With indent 20 and
    // width 92, a line of 66 characters still takes a word of 5 (20 + 66 + 1 + 5 = 92) but not one
    // of 6. A word too long for any line is put on one of its own, uncut, since an empty line is
    // never broken.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // Steps over the blank. After the last word this lands one past the end, which ends the loop.
    pos = end + 1;
  }
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

}  // namespace

// For example, the words --speed 100 ./GAME.BAS /S:512 X give speed 100, host program "./GAME.BAS"
// and tail "/S:512 X". The first bad option ends the parse, and the options gathered so far are
// dropped with it.
std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args,
                                              std::string& error) {
  HostOptions opts;
  std::string tail;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Searching backwards from position 0 tests for the prefix alone. Host options are recognised
    // after the program's name too, until a bare "--" ends them.
    if (!options_done && a.rfind("--", 0) == 0) {
      if (a == "--") {
        options_done = true;
        continue;
      }
      bool inline_value = false;
      const HostOption* opt = find_option(a, inline_value);
      if (!opt) {
        error = "tarvic: unknown option '" + a + "' (try --help)";
        return std::nullopt;
      }
      std::string value;
      if (inline_value) {
        value = a.substr(opt->name.size() + 1);
      } else if (!opt->value.empty()) {
        // The next word is taken as the value whatever it looks like: in "--keys --mute" the key
        // file is named "--mute". The option only lacks a value when it is the last word.
        if (i + 1 >= args.size()) {
          // A placeholder that lists alternatives would read badly in the message, so it becomes
          // "a value"; --drive, which has none, says "needs X=FOLDER".
          error = "tarvic: option " + std::string(opt->name) + " needs " +
                  (opt->value.find('|') == std::string_view::npos ? std::string(opt->value)
                                                                  : std::string("a value"));
          return std::nullopt;
        }
        value = args[++i];
      }
      if (!opt->set(opts, value, error)) return std::nullopt;
      continue;
    }
    // Only a path that comes before every tail word is set apart, and only the first one; later
    // paths are ordinary words of the tail.
    if (tail.empty() && opts.host_program.empty() && is_host_path(a)) {
      opts.host_program = a;
      continue;
    }
    // Words are joined by a single blank without quoting, so a blank inside a word can no longer
    // be told from one between words.
    if (!tail.empty()) tail += ' ';
    tail += a;
  }
  opts.command_tail = tail;
  return opts;
}

std::vector<HostOptionHelp> host_option_help() {
  std::vector<HostOptionHelp> rows;
  for (const HostOption& opt : kHostOptions) {
    if (!opt.hidden) rows.push_back({opt.name, opt.value, opt.help});
  }
  return rows;
}

std::vector<HostOptionHelp> interpreter_switch_help() {
  return {std::begin(kSwitches), std::end(kSwitches)};
}

namespace {
// Puts the help text in a column of its own at 20, beside the option's name where that is short
// enough and below it otherwise.
void add_rows(std::string& out, const std::vector<HostOptionHelp>& rows) {
  constexpr size_t kHelpColumn = 20, kWidth = 92;
  for (const HostOptionHelp& row : rows) {
    std::string head = "  " + std::string(row.name);
    if (!row.value.empty()) head += " " + std::string(row.value);
    std::string text = wrapped(row.help, kHelpColumn, kWidth);
    // At least two blanks must separate name and text, so a head of up to 18 characters shares the
    // line. "  --mute" takes 8 and does; "  --printer FILE|'|COMMAND'" takes 27 and gets its own
    // line.
    if (head.size() + 2 > kHelpColumn) {
      out += head + "\n" + text;
    } else {
      head.resize(kHelpColumn, ' ');
      // The padded head replaces the first line's indent, which is exactly as wide. This needs a
      // help text that is not empty: substr throws when it starts beyond the end. The rows without
      // text are hidden and do not get here.
      out += head + text.substr(kHelpColumn);
    }
  }
}
}  // namespace

std::string host_usage() {
  std::string out =
      "usage: tarvic [host options] [PROGRAM] [/S:n] [/F:n] [/C:n] [/M:max[,blocks]] [/I] [/D]\n"
      "\n"
      "Host options:\n";
  add_rows(out, host_option_help());
  // The bare "--" is handled in the parser and has no row, so its line is written out here, padded
  // by hand to the help column.
  out += "  --                end of host options\n";
  out +=
      "\n"
      "Interpreter switches:\n";
  add_rows(out, interpreter_switch_help());
  out +=
      "\n"
      "PROGRAM may be a name as the interpreter knows it (default extension .BAS) or a host\n"
      "path containing '/'.\n";
  return out;
}

}  // namespace tarvic
