// POS and LPOS: columns counted from 1, and 1 for a line that is full.
#include <gtest/gtest.h>

#include "console/print.h"
#include "core/error.h"
#include "core/interp.h"
#include "files/channel.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// Calls the POS and LPOS functions directly, with no program text, after writing the stored column
// they read. POS takes its column from ConsoleColumn, LPOS from the printer records in the
// workspace. Both add 1 to the zero-based column and give 1 when it has reached the width.
FnArgs integer(int16_t v) {
  FnArgs a;
  a.value.num = Number::integer(v);
  return a;
}

int error_of(auto&& f) {
  try {
    f();
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

class ColumnFunctions : public ::testing::Test {
 protected:
  ColumnFunctions() { devices_startup(in_); }
  void set_printer_column(int n, uint8_t c) {
    // Records are 4 bytes apart with the column at offset 1, so printer index 1 has its column at
    // base + 5.
    in_.ws.set_byte(static_cast<uint16_t>(fixed::kPrinterRecords + 4 * n + 1), c);
  }
  int16_t lpos(int16_t n) {
    FnArgs a = integer(n);
    return fn_lpos(in_, a).num.i;
  }
  platform::Machine machine_{-1, -1};
  Interp in_{machine_};
};

TEST_F(ColumnFunctions, PosCountsFromOneAndIsOneBeyondTheLastColumn) {
  const struct {
    uint8_t column;
    int16_t pos;
  } cases[] = {{0, 1}, {5, 6}, {79, 80}, {80, 1}};
  for (const auto& c : cases) {
    in_.ConsoleColumn = c.column;
    FnArgs a = integer(0);
    EXPECT_EQ(fn_pos(in_, a).num.i, c.pos) << int{c.column};
  }
}

TEST_F(ColumnFunctions, LposZeroAndOneAreBothPrinterOne) {
  set_printer_column(0, 3);
  set_printer_column(1, 7);
  EXPECT_EQ(lpos(0), 4);
  EXPECT_EQ(lpos(1), 4);
  // Arguments 2 and 3 read records 1 and 2: 7 + 1 = 8, and an untouched column 0 gives 1.
  EXPECT_EQ(lpos(2), 8);
  EXPECT_EQ(lpos(3), 1);
}

TEST_F(ColumnFunctions, LposOfAFullLineIsOne) {
  set_printer_column(0, 80);
  EXPECT_EQ(lpos(1), 1);
  set_printer_column(0, 79);
  EXPECT_EQ(lpos(1), 80);
}

TEST_F(ColumnFunctions, LposErrors) {
  // Arguments 0 to 3 are accepted; the values just outside raise error 5, and a string raises 13.
  EXPECT_EQ(error_of([&] { lpos(4); }), 5);
  EXPECT_EQ(error_of([&] { lpos(-1); }), 5);
  FnArgs s;
  s.value.type = ValueType::String;
  EXPECT_EQ(error_of([&] { fn_lpos(in_, s); }), 13);
}

}  // namespace
}  // namespace tarvic
