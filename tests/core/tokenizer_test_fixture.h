// An interpreter in direct mode for tests that tokenize and read text in its workspace.
#pragma once
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/interp.h"
#include "platform/machine.h"

namespace tarvic::test {

class DirectModeTest : public ::testing::Test {
 protected:
  // The number of the error f raises (0 when it returns).
  template <typename F>
  static uint8_t error_raised(F f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.number;
    }
    return 0;
  }

  void SetUp() override { in.CurrentLine = kDirectLine; }

  platform::Machine machine;
  Interp in{machine};
};

}  // namespace tarvic::test
