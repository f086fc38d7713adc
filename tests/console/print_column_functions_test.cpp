// POS and LPOS: columns counted from 1, and 1 for a line that is full.
#include <gtest/gtest.h>

#include "console/print.h"
#include "core/error.h"
#include "core/interp.h"
#include "files/channel.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

Value integer(int16_t v) {
  Value r;
  r.num = Number::integer(v);
  return r;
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
    in_.ws.set_byte(static_cast<uint16_t>(fixed::kPrinterRecords + 4 * n + 1), c);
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
    EXPECT_EQ(fn_pos(in_, integer(0)).num.i, c.pos) << int{c.column};
  }
}

TEST_F(ColumnFunctions, LposZeroAndOneAreBothPrinterOne) {
  set_printer_column(0, 3);
  set_printer_column(1, 7);
  EXPECT_EQ(fn_lpos(in_, integer(0)).num.i, 4);
  EXPECT_EQ(fn_lpos(in_, integer(1)).num.i, 4);
  EXPECT_EQ(fn_lpos(in_, integer(2)).num.i, 8);
  EXPECT_EQ(fn_lpos(in_, integer(3)).num.i, 1);
}

TEST_F(ColumnFunctions, LposOfAFullLineIsOne) {
  set_printer_column(0, 80);
  EXPECT_EQ(fn_lpos(in_, integer(1)).num.i, 1);
  set_printer_column(0, 79);
  EXPECT_EQ(fn_lpos(in_, integer(1)).num.i, 80);
}

TEST_F(ColumnFunctions, LposErrors) {
  EXPECT_EQ(error_of([&] { fn_lpos(in_, integer(4)); }), 5);
  EXPECT_EQ(error_of([&] { fn_lpos(in_, integer(-1)); }), 5);
  Value s;
  s.type = ValueType::String;
  EXPECT_EQ(error_of([&] { fn_lpos(in_, s); }), 13);
}

}  // namespace
}  // namespace tarvic
