// The way out of the interpreter: the function-key line goes off and every device is shut down
// before the running mark is cleared.
#include "core/exit_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "console/screen_statements.h"
#include "core/interp.h"
#include "core/startup.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace tarvic {
namespace {

// Starts an interpreter, dirties what the exit must tidy up, then calls exit_interpreter once per
// ExitKind. The checks read screen memory, the printer's file and the running mark directly. Row
// 25 begins 24 * 160 = 3840 bytes into the screen segment, at two bytes a cell, character first.
constexpr uint32_t kRow25 = platform::Memory::linear(0xB800, 24 * 160);

class ExitPath : public ::testing::TestWithParam<ExitKind> {
 protected:
  void SetUp() override {
    printer_path_ = ::testing::TempDir() + "exit_path_printer_" + std::to_string(getpid());
    machine_->printer.set_path(printer_path_);
    start_interpreter(*in_);
  }
  void TearDown() override { unlink(printer_path_.c_str()); }

  long printer_file_size() const {
    struct stat st {};
    // -1 tells a printer file that does not exist from one that is empty.
    return stat(printer_path_.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

  // Declared before in_, which is built on *machine_, so the interpreter is destroyed first.
  std::unique_ptr<platform::Machine> machine_ = std::make_unique<platform::Machine>();
  std::unique_ptr<Interp> in_ = std::make_unique<Interp>(*machine_);
  std::string printer_path_;
};

TEST_P(ExitPath, SwitchesTheKeyLineOffAndShutsTheDevicesDown) {
  key_line_on(*in_);
  // Without text here first, the blank-row check below would prove nothing.
  ASSERT_NE(machine_->memory.byte(kRow25), ' ');
  ASSERT_TRUE(machine_->printer.write_byte('A'));
  // The exit arrives as an exception, so the machine outlives it and can be inspected.
  EXPECT_THROW(exit_interpreter(*in_, GetParam()), InterpreterExit);
  EXPECT_FALSE(in_->Screen.key_line_on());
  for (uint32_t col = 0; col < 80; ++col)
    EXPECT_EQ(machine_->memory.byte(kRow25 + 2 * col), ' ') << "column " << col + 1;
  EXPECT_EQ(printer_file_size(), 1);  // written out before the interpreter is gone
  EXPECT_EQ(machine_->memory.byte(platform::kRunningMark), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExitPath,
                         ::testing::Values(ExitKind::System, ExitKind::StartupError));

}  // namespace
}  // namespace tarvic
