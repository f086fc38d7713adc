// The host command line: options that begin with "--" are the host's; everything else forms
// the command tail the interpreter parses with its own option rules.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvic {

struct HostOptions {
  std::string command_tail;  // what the interpreter sees as its command tail
  std::string host_program;  // a program named by a host path ("" = none)
  std::string printer_file;  // where the standard printer writes ("" = the default)
  std::string lpt2, lpt3;    // --lpt2, --lpt3: targets of their own ("" = the standard one)
  std::string com[2];        // --com1, --com2: what the serial ports are plugged into
  std::string display;       // --display: "window", "terminal" or "none" ("" = chosen at start-up)
  std::string keys_file;     // --keys: a key script to type
  std::string joystick;      // --joystick: "sticks", "mouse" or "none" ("" = sticks)
  std::string dump_file;     // --dump-screen: the text rows are written there at the end
  std::string screenshot_file;  // --screenshot: the picture is written there at the end (PNG)
  std::string fault;            // tests only: a DOS fault to inject ("" = none)
  std::string state_file;       // --state: the machine-state file ("" = the default, "none")
  // --drive X=PATH: drive letters mapped to host folders, in the order given.
  std::vector<std::pair<char, std::string>> drives;
  bool virtual_clock = false;     // --virtual-clock: time follows the statements executed
  bool no_shell = false;          // --no-shell: SHELL starts nothing
  uint32_t speed = 0;             // --speed: statements a second at most (0 = full speed)
  bool decode = true;             // --no-decode: no decoded forms of statements are kept
  bool count_statements = false;  // --count-statements: the count on standard error at the end
  std::string wav_file;           // --wav: the sound is recorded there
  bool mute = false;              // --mute: no audio device
  bool help = false;
  bool manual_page = false;  // --manual-page: print the manual page (roff) and exit
  bool version = false;
};

// Parses argv. On a bad host option returns nullopt and sets `error` to a one-line message.
std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args,
                                              std::string& error);

// The listed host options, in the order --help shows them (the manual page is made from the
// same rows).
struct HostOptionHelp {
  std::string_view name, value, help;
};
std::vector<HostOptionHelp> host_option_help();
// The interpreter's own command-line switches (/S:n ...), for --help and the manual page.
std::vector<HostOptionHelp> interpreter_switch_help();

// The text printed by --help.
std::string host_usage();

}  // namespace tarvic
