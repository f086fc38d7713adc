// An interpreter over a stand-in machine with a small program area, for the evaluator, variable
// and string tests: lines are tokenized and evaluated or run statement by statement.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "platform/machine.h"
#include "values/eval.h"
#include "values/eval_state.h"
#include "values/number_text.h"
#include "values/statements.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic::test {

class ValuesTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kProgramStart = 0x1000;
  static constexpr uint16_t kStackTop = 0xFFF0;
  static constexpr uint16_t kStackSize = 512;

  ValuesTest() : out_(std::tmpfile()), machine_(0, fileno(out_)), in(machine_) {
    in.ProgramStart = kProgramStart;
    in.ws.set_byte(kProgramStart - 1, 0);
    in.ws.set_word(kProgramStart, 0);  // an empty program
    in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = kProgramStart + 2;
    set_stack(kStackSize);
    in.CurrentLine = kDirectLine;
    reset_values(in);
    reset_value_stack(in);
  }
  ~ValuesTest() override { std::fclose(out_); }

  // Moves the stack limit (as CLEAR would) and empties the string space.
  void set_stack(uint16_t size) {
    in.StackTop = kStackTop;
    in.StackLimit = kStackTop - size;
    in.StringTop = in.StackLimit - 2;
    in.StringFree = in.StringTop;
    in.SP = in.StackTop - 2;
    in.StatementStackBase = in.SP;
  }

  // Tokenizes a line into the direct-mode buffer; TextPtr on its first significant byte.
  void tokenize(const std::string& text) {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(text.c_str()));
    in.TextPtr = t.text_ptr;
    next_char(in);
  }

  // Puts a tokenized line into the program area as line 10 (variables move above it) and
  // leaves TextPtr on its first significant byte.
  void store_program_line(const std::string& text) {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(text.c_str()));
    uint16_t n = static_cast<uint16_t>(t.record_length - 5);
    uint16_t rec = kProgramStart;
    in.ws.move(rec + 4, fixed::kDirectBuffer, n + 1u);
    in.ws.set_word(rec + 2, 10);
    in.ws.set_word(rec, static_cast<uint16_t>(rec + 5 + n));
    in.ws.set_word(rec + 5 + n, 0);
    in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = static_cast<uint16_t>(rec + 7 + n);
    in.CurrentLine = 10;
    in.TextPtr = rec + 3;
    next_char(in);
  }

  // Evaluates a whole line as one expression.
  Value eval(const std::string& text) {
    tokenize(text);
    Value v = eval_expr(in);
    EXPECT_EQ(current_char(in), 0) << text;
    return v;
  }

  // What PRINT would show for a number, without the trailing blank; a string's characters.
  std::string show(const Value& v) {
    if (v.is_string()) return text_of(v.desc);
    return format_free(v.num);
  }
  std::string show(const std::string& text) {
    Value v = eval(text);
    std::string s = show(v);
    if (v.is_string()) string_free_temp(in, v.desc);
    return s;
  }

  std::string text_of(uint16_t desc) {
    StringDesc d = string_at(in, desc);
    return std::string(reinterpret_cast<const char*>(in.ws.data() + d.addr), d.len);
  }

  // Runs the statements at TextPtr (the handlers of this folder, assignments, PRINT-less).
  void run_here() {
    for (;;) {
      uint8_t c = current_char(in);
      if (c == 0) return;
      if (c == ':') {
        next_char(in);
        continue;
      }
      dispatch(c);
      c = current_char(in);
      if (c != 0 && c != ':') raise_error(Err::Syntax);
    }
  }
  void run(const std::string& text) {
    tokenize(text);
    run_here();
  }

  // The error a line raises when run (0 for none).
  int run_error(const std::string& text) {
    return error_of([&] { run(text); });
  }
  int eval_error(const std::string& text) {
    return error_of([&] { eval(text); });
  }
  int error_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const BasicError& e) {
      reset_value_stack(in);
      in.SP = in.StatementStackBase;
      return e.number;
    }
    return 0;
  }

  // Console output so far (CR LF arrives as LF on a file).
  std::string output() {
    in.machine.console.flush();
    std::fflush(out_);
    std::string s;
    std::rewind(out_);
    for (int c; (c = std::fgetc(out_)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
  }

  uint16_t var_address(const std::string& expr_text) {
    Value v = eval("VARPTR(" + expr_text + ")");
    return static_cast<uint16_t>(v.num.i);
  }

 private:
  void dispatch(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return stmt_let(in);
    if (c == kPrefixFunction && in.ws.byte(in.TextPtr + 1) == tok::fn::Mid) {
      next_char(in);
      next_char(in);
      return stmt_mid(in);
    }
    next_char(in);
    switch (c) {
      case tok::Let:
        return stmt_let(in);
      case tok::Dim:
        return stmt_dim(in);
      case tok::Erase:
        return stmt_erase(in);
      case tok::Swap:
        return stmt_swap(in);
      case tok::Option:
        return stmt_option(in);
      case tok::DefStr:
        return stmt_defstr(in);
      case tok::DefInt:
        return stmt_defint(in);
      case tok::DefSng:
        return stmt_defsng(in);
      case tok::DefDbl:
        return stmt_defdbl(in);
      default:
        raise_error(Err::Syntax);
    }
  }

  std::FILE* out_;
  platform::Machine machine_;

 protected:
  Interp in;
};

}  // namespace tarvic::test
