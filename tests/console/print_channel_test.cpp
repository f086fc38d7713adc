// The LPRINT printer channel on the host printer file: the printer's own line ends at its width,
// carriage return with line feed, its column for LPOS and the wrap state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/error.h"
#include "core/interp.h"
#include "files/channel.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// Sends characters through the printer channel and checks two results: the column state the
// interpreter keeps and the bytes that reach a host file. The fixture gives the machine's printer
// a temporary path of its own for each test and process, then resets printer 0 and selects it, so
// the dev_ calls act on that printer. Text goes in one byte at a time, and the printer is released
// before the file is read back. The last test selects nothing, so the same dev_ calls answer for
// the console.
class PrinterChannel : public ::testing::Test {
 protected:
  PrinterChannel() {
    path_ = std::filesystem::temp_directory_path() /
            ("tarvic_prn_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    machine_.printer.set_path(path_.string());
    printer_reset(in_, 0);
    select_printer(in_);
  }
  ~PrinterChannel() override { std::filesystem::remove(path_); }

  void put(const std::string& s) {
    for (char c : s) dev_write_char(in_, static_cast<uint8_t>(c));
  }
  std::string printed() {
    EXPECT_TRUE(printer_release(in_));
    std::ifstream f(path_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // The order of these members matters: in_ is built from a reference to machine_, so machine_
  // must come first.
  std::filesystem::path path_;
  platform::Machine machine_{-1, -1};
  Interp in_{machine_};
};

TEST_F(PrinterChannel, StartsAtWidthEightyColumnZero) {
  EXPECT_EQ(dev_width(in_), 80);
  EXPECT_EQ(dev_column(in_), 0);
  EXPECT_FALSE(dev_wrap_state(in_));
}

TEST_F(PrinterChannel, HundredCharactersBreakAfterEighty) {
  put(std::string(100, 'x'));
  EXPECT_EQ(dev_column(in_), 20);
  // The break is sent only when the 81st character arrives, which leaves 100 - 80 = 20 characters
  // on the second line.
  EXPECT_EQ(printed(), std::string(80, 'x') + "\r\n" + std::string(20, 'x'));
}

TEST_F(PrinterChannel, ExactlyFullLineIsInWrapStateUntilItsNewline) {
  put(std::string(80, 'x'));
  EXPECT_EQ(dev_column(in_), 80);
  EXPECT_TRUE(dev_wrap_state(in_));
  dev_newline(in_);
  EXPECT_EQ(dev_column(in_), 0);
  EXPECT_FALSE(dev_wrap_state(in_));
  // One CR LF follows the 80 characters: the newline settles the pending wrap and adds no blank
  // line.
  EXPECT_EQ(printed(), std::string(80, 'x') + "\r\n");
}

TEST_F(PrinterChannel, CarriageReturnSendsLineFeedAndAbsorbsTheNextOne) {
  put("A\r\nB\n\nC\bD");
  EXPECT_EQ(printed(), "A\r\nB\n\nC\bD");
  // Line feeds move down without resetting the column: B gives 1, C 2, backspace 1, D 2. With a
  // reset the result would be 1.
  EXPECT_EQ(printer_column(in_, 0), 2);  // B, C, back one, D
}

TEST_F(PrinterChannel, UnlimitedWidthNeverBreaks) {
  in_.ws.set_byte(fixed::kPrinterRecords, kUnlimitedWidth);
  put(std::string(100, 'x'));
  EXPECT_EQ(printed(), std::string(100, 'x'));
}

TEST_F(PrinterChannel, EndLineOnlyWhenALineHasBegun) {
  // Nothing has been printed yet, so this call writes nothing; the third call likewise finds the
  // line already ended.
  printer_end_line(in_);
  put("AB");
  printer_end_line(in_);
  printer_end_line(in_);
  EXPECT_EQ(printed(), "AB\r\n");
}

TEST_F(PrinterChannel, EndOfStatementSelectsTheConsole) {
  in_.CurrentLine = kDirectLine;
  put("AB");
  end_io_statement(in_);
  EXPECT_EQ(in_.CurrentChannel, ChannelKind::Console);
  EXPECT_EQ(printed(), "AB");  // released in direct mode: already on the host file
}

TEST_F(PrinterChannel, HostFileThatCannotBeCreatedIsDeviceUnavailable) {
  // path_ itself is never created, so this target has no parent directory. The error comes with
  // the first character, not here.
  machine_.printer.set_path((path_ / "no" / "such" / "dir").string());
  try {
    put("A");
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, static_cast<uint8_t>(Err::DeviceUnavailable));
  }
}

TEST(ConsoleChannel, ColumnIsCappedBelowTheWidth) {
  platform::Machine machine{-1, -1};
  Interp in{machine};
  in.ConsoleColumn = 80;
  EXPECT_EQ(dev_width(in), 80);
  // Column 80 on a console of width 80 is reported as 79, whereas the printer reports a full line
  // as 80.
  EXPECT_EQ(dev_column(in), 79);
  in.ConsoleColumn = 12;
  EXPECT_EQ(dev_column(in), 12);
}

}  // namespace
}  // namespace tarvic
