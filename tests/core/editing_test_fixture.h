// A started interpreter whose console output is dropped, for driving the editing commands'
// handlers directly and looking at the Workspace they leave.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/interp.h"
#include "core/program_store.h"
#include "core/startup.h"
#include "core/statement_table.h"
#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "platform/machine.h"

namespace tarvic::test {

class EditingTest : public ::testing::Test {
 protected:
  EditingTest()
      : null_fd_(::open("/dev/null", O_RDWR)),
        machine_(std::make_unique<platform::Machine>(null_fd_, null_fd_)),
        in_(std::make_unique<Interp>(*machine_)) {
    start_interpreter(*in_);
    in_->CurrentLine = kDirectLine;
  }
  ~EditingTest() override {
    in_.reset();
    machine_.reset();
    ::close(null_fd_);
  }

  Interp& in() { return *in_; }

  // Stores a numbered program line as direct mode does ("10 GOTO 20").
  void store(const std::string& numbered) {
    size_t i = 0;
    uint16_t n = 0;
    while (i < numbered.size() && is_digit(static_cast<uint8_t>(numbered[i])))
      n = static_cast<uint16_t>(n * 10 + (numbered[i++] - '0'));
    if (i < numbered.size() && numbered[i] == ' ') ++i;
    std::string text = numbered.substr(i);
    TokenizedLine t = tokenize_line(in(), reinterpret_cast<const uint8_t*>(text.c_str()));
    insert_line(in(), n, t.record_length);
  }

  // Runs one statement typed directly through its handler; returns the error it raised, or 0.
  uint8_t run(const std::string& statement) {
    TokenizedLine t = tokenize_line(in(), reinterpret_cast<const uint8_t*>(statement.c_str()));
    in().TextPtr = t.text_ptr;
    in().CurrentLine = kDirectLine;
    uint8_t token = next_char(in());
    next_char(in());
    try {
      statement_tables().one[token - 0x81](in());
    } catch (const BasicError& e) {
      return e.number;
    }
    in().Stop = StopKind::None;
    in().SkipOk = false;
    return 0;
  }

  // The program's bytes from ProgramStart to SimpleVarStart.
  std::vector<uint8_t> program_bytes() {
    std::vector<uint8_t> b(in().SimpleVarStart - in().ProgramStart);
    in().ws.copy_out(b.data(), in().ProgramStart, static_cast<uint32_t>(b.size()));
    return b;
  }

 private:
  int null_fd_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Interp> in_;
};

}  // namespace tarvic::test
