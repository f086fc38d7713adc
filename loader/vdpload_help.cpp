/*
 * Builds the --help text and the roff manual page as strings for the caller to print. Both walk
 * the same option table, so an entry added there shows up in each. The help text lays options out
 * in two columns with wrapped descriptions, while the manual page escapes the table's strings and
 * leaves line filling to the formatter.
 */
#include "loader/vdpload_help.h"

#include <string_view>

namespace vdpload {

namespace {

// value is empty for an option that takes no argument.
struct Option {
  std::string_view name, value, help;
};
// The order here is the order shown. The table only documents: parse in vdpload_main.cpp compares
// the names itself, so a new option needs a change in both places.
constexpr Option kOptions[] = {
    {"--state", "FILE|none",
     "the machine-state file that keeps display memory between programs (default: "
     "$XDG_STATE_HOME/tarvic/machine-state); none: keep nothing"},
    {"--help", "", "show this text and exit"},
    {"--version", "", "show the version and exit"},
};

// In roff a backslash starts an escape, so it is written as \e, and a dash becomes \- to print as
// a real minus that can be copied into a command.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-')
      out += "\\-";
    else if (c == '\\')
      out += "\\e";
    else
      out += c;
  }
  return out;
}

// The words of `text` in lines of at most 78 characters, each after 20 blanks but the first.
std::string wrapped(std::string_view text) {
  // The caller has already filled the first 20 columns, so they count for the first line too.
  std::string out, line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    // The 1 is the blank before the word: after 50 characters a 7-letter word still fits (20 + 50
    // + 1 + 7 = 78), an 8-letter one moves down. A word too long for any line stays whole.
    if (!line.empty() && 20 + line.size() + 1 + word.size() > 78) {
      out += line + "\n" + std::string(20, ' ');
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    pos = end + 1;
  }
  return out + line + "\n";
}

}  // namespace

std::string usage() {
  // 54272 is kPictureBytes (0xD400) in vdpload_main.cpp, written out by hand here and in the
  // manual page; the three must agree.
  std::string out =
      "usage: vdpload [--state FILE|none] PICTURE\n"
      "\n"
      "Copies the first 54272 bytes of PICTURE (zeros past its end) into the display\n"
      "processor's memory from address 0.\n"
      "\n";
  for (const Option& o : kOptions) {
    std::string head = "  " + std::string(o.name);
    if (!o.value.empty()) head += " " + std::string(o.value);
    // At least one blank must separate the columns: "  --state FILE|none" has 19 characters, and
    // 19 + 1 reaches 20, so its description starts on the next line.
    if (head.size() + 1 >= 20) {
      out += head + "\n" + std::string(20, ' ');
    } else {
      head.resize(20, ' ');
      out += head;
    }
    out += wrapped(o.help);
  }
  return out;
}

std::string manual_page(const std::string& version) {
  std::string m = ".TH VDPLOAD 1 \"\" \"tarvic " + version + "\" \"User Commands\"\n";
  m += ".SH NAME\nvdpload \\- upload a picture into the display processor's memory\n";
  m += ".SH SYNOPSIS\n.B vdpload\n[\\fB\\-\\-state\\fR \\fIFILE\\fR|\\fBnone\\fR] "
       "\\fIPICTURE\\fR\n";
  m += ".SH DESCRIPTION\n"
       "vdpload reads up to 54272 bytes of \\fIPICTURE\\fR (212 lines of 256 bytes, one page "
       "of SCREEN 4 and 5), pads a shorter file with zeros, and writes them into the display "
       "processor's memory from address 0. It prints\n.RS\nCargando 'PICTURE'...\n.RE\n"
       "once the file is open. The display memory is kept in the machine-state file, so a "
       "later tarvic shows the picture with SCREEN 5,,,,1.\n";
  m += ".SH OPTIONS\n";
  for (const Option& o : kOptions) {
    // Only table strings pass through roff(); the literals around them carry their escapes
    // already.
    m += ".TP\n.B " + roff(o.name);
    if (!o.value.empty()) m += " \\fI" + roff(o.value) + "\\fR";
    m += "\n" + roff(o.help) + "\n";
  }
  m += ".SH FILES\n.TP\n.I ~/.local/state/tarvic/machine-state\nthe machine state, unless "
       "\\-\\-state says otherwise; $XDG_STATE_HOME/tarvic/ when that is set\n";
  // These codes describe main's return values and must change with them.
  m += ".SH EXIT STATUS\n0 after a complete upload; 1, with nothing printed, when no file is "
       "named or it cannot be opened; 1 with one line when the machine state cannot be "
       "written; 2 for a bad option.\n";
  m += ".SH EXAMPLES\n.TP\n.B vdpload PICTURE.PIC && tarvic SHOW\nupload a picture, then "
       "run a program that shows it\n";
  m += ".SH SEE ALSO\n.BR tarvic (1)\n";
  return m;
}

}  // namespace vdpload
