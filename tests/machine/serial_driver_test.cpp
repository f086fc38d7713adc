// The serial driver on a stand-in UART whose far side is a test double: time-outs of the modem
// lines, line errors with and without parity checking, a port the machine does not have.
#include "machine/serial_driver.h"

#include <gtest/gtest.h>

#include <deque>

#include "machine_test_support.h"

namespace tarvic::machine {
namespace {

// A far side whose modem lines and arriving bytes the test sets.
class FakeLink : public platform::SerialLink {
 public:
  uint8_t lines = platform::modem::kCts | platform::modem::kDsr | platform::modem::kCarrier;
  std::deque<platform::LinkByte> arriving;
  std::deque<uint8_t> sent;
  bool receive(platform::LinkByte& b) override {
    if (arriving.empty()) return false;
    b = arriving.front();
    arriving.pop_front();
    return true;
  }
  void send(uint8_t b) override { sent.push_back(b); }
  uint8_t modem_status(uint8_t) override { return lines; }
};

class SerialDriver : public ::testing::Test {
 protected:
  SerialDriver() {
    auto l = std::make_unique<FakeLink>();
    link = l.get();
    rig.hw->attach_serial(0, std::move(l));
    rig.m->workspace_segment = 0x2000;
    rig.m->com_transmit_queue = {0x0A00, 0x0BA0};
  }
  ComParams params(uint16_t ds = 0, uint8_t options = 0) {
    ComParams p;
    p.baud = 1200;
    p.data_bits = 8;
    p.parity = 0;
    p.dsr_timeout = ds;
    p.options = options;
    return p;
  }
  void service(int n = 4) {
    for (int i = 0; i < n; ++i) platform::service_interrupts(*rig.hw);
  }
  test::Rig rig;
  FakeLink* link = nullptr;
};

TEST_F(SerialDriver, SecondPortTheMachineLacksIsAbsent) {
  ComParams p = params();
  p.port = 1;
  EXPECT_EQ(com_open(*rig.m, p), comstatus::Absent);
}

TEST_F(SerialDriver, DsrDownTimesOutOnlyWhenItIsRequired) {
  link->lines = platform::modem::kCts | platform::modem::kCarrier;
  EXPECT_EQ(com_open(*rig.m, params(1000)), comstatus::DsTimeout);
  com_close(*rig.m, 0);
  EXPECT_EQ(com_open(*rig.m, params(0)), comstatus::Ok);  // no DS time-out: DSR not needed
}

TEST_F(SerialDriver, BytesGoOutThroughTheQueueInOrder) {
  ASSERT_EQ(com_open(*rig.m, params()), comstatus::Ok);
  for (uint8_t b : {'A', 'B', 'C'}) EXPECT_EQ(com_write_byte(*rig.m, 0, b), comstatus::Ok);
  service(8);
  EXPECT_EQ(std::string(link->sent.begin(), link->sent.end()), "ABC");
}

// A parity error counts only with PE on a port that has parity; a framing error always does.
TEST_F(SerialDriver, LineErrorsAreReportedOnceThenTheBytesFollow) {
  struct Case {
    uint8_t parity, options, errors, status;
    bool marked;
  } cases[] = {
      {0, 0x08, 0x04, comstatus::Ok, false},     // no parity on the line
      {2, 0x00, 0x04, comstatus::Ok, false},     // PE off
      {2, 0x08, 0x04, comstatus::Parity, true},  // PE on
      {0, 0x00, 0x08, comstatus::Framing, true}, {0, 0x00, 0x02, comstatus::Overrun, true},
  };
  for (const Case& c : cases) {
    ComParams p = params(0, c.options);
    p.parity = c.parity;
    p.data_bits = c.parity ? 7 : 8;
    ASSERT_EQ(com_open(*rig.m, p), comstatus::Ok);
    link->arriving.push_back({'x', c.errors});
    service();
    ComRead r = com_read_byte(*rig.m, 0);
    if (c.status != comstatus::Ok) {
      EXPECT_EQ(r.status, c.status);
      r = com_read_byte(*rig.m, 0);
    }
    EXPECT_EQ(r.status, comstatus::Ok);
    ASSERT_FALSE(r.no_data);
    EXPECT_EQ(r.byte, c.marked ? ('x' | 0x80) : 'x');
    com_close(*rig.m, 0);
  }
}

TEST_F(SerialDriver, FullReceiveQueueLosesTheByteAndSaysSoOnce) {
  rig.m->com_buffer_size = 2;
  ASSERT_EQ(com_open(*rig.m, params()), comstatus::Ok);
  for (uint8_t b : {'1', '2', '3'}) link->arriving.push_back({b, 0});
  service(6);
  EXPECT_EQ(com_input_count(*rig.m, 0).waiting, 2);
  EXPECT_EQ(com_read_byte(*rig.m, 0).status, comstatus::Overflow);
  EXPECT_EQ(com_read_byte(*rig.m, 0).byte, '1');
  EXPECT_EQ(com_read_byte(*rig.m, 0).byte, '2');
  EXPECT_TRUE(com_read_byte(*rig.m, 0).no_data);
}

TEST_F(SerialDriver, CloseGivesTheVectorAndTheMaskBack) {
  uint32_t before = rig.hw->interrupts.vector(platform::vec::Com1);
  uint8_t mask = rig.hw->pic.mask();
  ASSERT_EQ(com_open(*rig.m, params()), comstatus::Ok);
  EXPECT_NE(rig.hw->interrupts.vector(platform::vec::Com1), before);
  EXPECT_EQ(rig.hw->pic.mask() & 0x10, 0);
  com_close(*rig.m, 0);
  EXPECT_EQ(rig.hw->interrupts.vector(platform::vec::Com1), before);
  EXPECT_EQ(rig.hw->pic.mask(), mask);
}

}  // namespace
}  // namespace tarvic::machine
