/*
 * Builds the whole manual page as one roff string. Fixed sections are written with their escapes
 * already in place, while the option and switch rows come from the host_options tables as plain
 * text and pass through roff() first. Requests count only at the start of a line, so each piece
 * appended has to end with a newline.
 */
#include "apps/manual_page.h"

#include <string_view>

#include "apps/host_options.h"

namespace tarvic {

namespace {

// Text for roff: a leading dot or quote would start a request, and a backslash an escape.
std::string roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A plain hyphen may be set as a typographic one; the escaped form stays a minus sign, so
      // that option names can be copied back to a shell.
      out += "\\-";
    } else if (line_start && (c == '.' || c == '\'')) {
      // The zero-width \& takes the first place on the line, so ".BAS" comes out as "\&.BAS" and
      // is printed, not obeyed.
      out += "\\&";
      out += c;
    } else {
      out += c;
    }
    line_start = c == '\n';
  }
  return out;
}

}  // namespace

std::string manual_page(const std::string& version) {
  std::string m;
  m += ".TH TARVIC 1 \"\" \"tarvic " + version + "\" \"User Commands\"\n";
  m += ".SH NAME\ntarvic \\- a tokenizing BASIC interpreter with a full-screen editor\n";
  m += ".SH SYNOPSIS\n.B tarvic\n[\\fIhost options\\fR] [\\fIPROGRAM\\fR] [\\fB/S:\\fIn\\fR] "
       "[\\fB/F:\\fIn\\fR] [\\fB/C:\\fIn\\fR] [\\fB/M:\\fImax\\fR[\\fB,\\fIblocks\\fR]] "
       "[\\fB/I\\fR] [\\fB/D\\fR]\n";
  m += ".SH DESCRIPTION\n"
       "tarvic runs BASIC programs as the Ombrel personal computer's BASIC did: the same "
       "keywords and token bytes, number formats and rounding, messages and files on disk. A "
       "typed line that begins with a line number is stored in the program; any other line is "
       "run at once. With standard input redirected, tarvic reads the typed lines from it and "
       "ends at its end or at the first error.\n"
       ".PP\n"
       "\\fIPROGRAM\\fR is run at start-up: a name as the interpreter knows it (default "
       "extension .BAS, on drive C:) or a host path that contains a slash.\n";
  m += ".SH OPTIONS\nHost options begin with two dashes and come before the rest; a value may "
       "follow as the next word or after an equals sign.\n";
  for (const HostOptionHelp& row : host_option_help()) {
    // .TP takes the next line as the tag, so the name and its placeholder must share one line:
    // --keys with FILE gives ".B \-\-keys \fIFILE\fR". The font changes are added outside roff(),
    // which would otherwise escape their backslashes.
    m += ".TP\n.B " + roff(row.name);
    if (!row.value.empty()) m += " \\fI" + roff(row.value) + "\\fR";
    m += "\n" + roff(row.help) + "\n";
  }
  m += ".TP\n.B \\-\\-\nend of host options\n";
  m += ".SS Interpreter switches\nThe interpreter reads these from the rest of the command line.\n";
  // The placeholder is not printed here because these rows carry it inside the name, as in "/S:n".
  for (const HostOptionHelp& s : interpreter_switch_help()) {
    m += ".TP\n.B " + roff(s.name) + "\n" + roff(s.help) + "\n";
  }
  m += ".SH FILES\n"
       ".TP\n.I tarvic.prn\nwhere the printer writes unless \\-\\-printer says otherwise\n"
       ".TP\n.I ~/.local/state/tarvic/\nthe machine state kept between runs (display memory), "
       "unless \\-\\-state says otherwise; $XDG_STATE_HOME/tarvic/ when that is set\n";
  m += ".SH ENVIRONMENT\n"
       ".TP\n.B DISPLAY\\fR, \\fBWAYLAND_DISPLAY\nwhen set, the window is the default display\n"
       ".TP\n.B SHELL\nthe shell that the SHELL statement starts\n"
       ".TP\n.B XDG_STATE_HOME\nwhere the machine state is kept\n"
       ".PP\nThe environment is also the DOS environment block that ENVIRON and ENVIRON$ read "
       "and change.\n";
  m += ".SH EXIT STATUS\n"
       "0 when the interpreter ends (SYSTEM, the end of redirected input, a start-up error); "
       "1 when a front end cannot start; 2 for a bad host option; 128 plus the signal number "
       "when a signal ends it.\n";
  m += ".SH EXAMPLES\n"
       ".TP\n.B tarvic\nstart the full-screen editor\n"
       ".TP\n.B tarvic GAME\nrun GAME.BAS from the current folder\n"
       ".TP\n.B printf 'PRINT 1+1\\en' | tarvic\nrun typed lines from a pipe\n"
       ".TP\n.B tarvic \\-\\-display none \\-\\-keys keys.txt \\-\\-dump-screen screen.txt PROG\n"
       "type a key script into PROG and keep the screen it leaves\n";
  m += ".SH SEE ALSO\n.BR vdpload (1)\n";
  return m;
}

}  // namespace tarvic
