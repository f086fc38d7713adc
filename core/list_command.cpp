#include "core/list_command.h"

#include <string>

#include "console/io_statement.h"
#include "core/detokenizer.h"
#include "core/direct_return.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/line_range.h"
#include "core/program_store.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/file_block.h"
#include "files/open_close.h"

namespace tarvic {

namespace {

void write_text(Interp& in, const std::string& s) {
  for (char c : s) dev_write_char(in, static_cast<uint8_t>(c));
}

// On the screen each line feed of a line, and its end, erase the rest of the logical line
// (255 then Ctrl-End), so that a listed line keeps nothing of the text it writes over.
void erase_rest_on_screen(Interp& in) {
  if (!in.Editor.listing) return;
  dev_write_char(in, 0xFF);
  dev_write_char(in, 0x05);
}

void list_line(Interp& in, uint16_t rec) {
  uint16_t n = in.ws.word(static_cast<uint16_t>(rec + 2));
  uint16_t text = static_cast<uint16_t>(rec + 4);
  in.DotLine = n;
  write_text(in, std::to_string(n));
  if (n != 0 && in.ws.byte(text) != '\t') dev_write_char(in, ' ');
  for (char c : listed_text(in, detokenize_line(in, text))) {
    if (c == '\n') erase_rest_on_screen(in);
    dev_write_char(in, static_cast<uint8_t>(c));
  }
  erase_rest_on_screen(in);
  dev_newline(in);
}

// The console's listing mode, for the time the lines are written.
class ScreenListing {
 public:
  explicit ScreenListing(Interp& in) : in_(in) {
    in_.Editor.listing = in_.CurrentChannel == ChannelKind::Console;
  }
  ~ScreenListing() { in_.Editor.listing = false; }
  ScreenListing(const ScreenListing&) = delete;
  ScreenListing& operator=(const ScreenListing&) = delete;

 private:
  Interp& in_;
};

void list_to(Interp& in, void (*select)(Interp&), bool to_file) {
  LineRange r = read_line_range(in);
  IoStatementScope io(in);
  if (to_file && current_char(in) == ',') {
    next_char(in);
    open_file_zero(in, kOutputMode);
    expect_statement_end(in);
    select = [](Interp& i) { select_file(i, 0); };
  }
  expect_statement_end(in);
  if (in.ProtectedProgram) raise_error(Err::IllegalFunctionCall);
  select(in);
  list_lines(in, r.rec, r.last);
  close_file(in, 0);  // a file's last bytes, and "Disk full" if they do not fit
  return_to_direct_mode(in, true);
}

}  // namespace

void list_lines(Interp& in, uint16_t rec, uint16_t last) {
  in.CurrentLine = kDirectLine;
  ScreenListing screen(in);
  // A damaged link (the program was POKEd) ends the listing.
  for (uint16_t next; (next = next_record(in, rec)) != 0; rec = next) {
    if (in.ws.word(static_cast<uint16_t>(rec + 2)) > last) break;
    list_line(in, rec);
  }
}

void stmt_list(Interp& in) {
  list_to(in, select_console, true);
}

void stmt_llist(Interp& in) {
  list_to(in, select_printer, false);
}

}  // namespace tarvic
