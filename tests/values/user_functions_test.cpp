// User functions: the ParamBlock bytes a running call sees, the saved block of its caller, and
// what a call and an error leave behind.
#include "values/user_functions.h"

#include <string>
#include <vector>

#include "eval_test_fixture.h"

namespace tarvic::test {
namespace {

class UserFunctionsTest : public ValuesTest {
 protected:
  // Runs the DEF statements of a program line (DEF FN is refused in direct mode).
  void define(const std::string& text) {
    store_program_line(text);
    for (;;) {
      ASSERT_EQ(current_char(in), tok::Def);
      next_char(in);
      stmt_def(in);
      if (current_char(in) != ':') return;
      next_char(in);
    }
  }
  int number(const std::string& text) { return std::stoi(show(text)); }

  static std::string hex(uint16_t v) {
    char s[8];
    std::snprintf(s, sizeof s, "&H%X", v);
    return s;
  }
};

// FNP(K, ...) is byte K of ParamBlock during its own call.
TEST_F(UserFunctionsTest, ParamBlockHoldsTheLastParameterFirst) {
  define("DEF FNP(K,X%,Y%)=PEEK(" + hex(param::kLink) + "+K)");
  std::vector<int> got;
  for (int k = 0; k < 24; ++k) got.push_back(number("FNP(" + std::to_string(k) + ",258,3)"));
  const uint16_t link = static_cast<uint16_t>(got[0] | got[1] << 8);
  EXPECT_GT(link, in.StackLimit);
  EXPECT_LT(link, in.StackTop);
  // Size 20, then Y% (6 bytes), X% (6 bytes) and K (8 bytes): type, name bytes, value.
  const std::vector<int> expected{20, 0, 2, 'Y', 0, 0, 3, 0, 2, 'X', 0, 0, 2, 1, 4, 'K', 0, 0};
  EXPECT_EQ(std::vector<int>(got.begin() + 2, got.begin() + 20), expected);
  EXPECT_EQ(got[23], 0x85);  // the exponent of K = 23
}

TEST_F(UserFunctionsTest, LinkNamesTheCallersSavedBlock) {
  define("DEF FNL(K)=PEEK(PEEK(" + hex(param::kLink) + ")+256*PEEK(" + hex(param::kLink + 1) +
         ")+K): DEF FNO(Z%)=FNL(2)*1000+FNL(8)");
  // The copy of FNO's block: link, size 6, then Z%: 2 'Z' 0 0 and the value 5.
  EXPECT_EQ(number("FNO(5)"), 6005);
  // From direct mode the caller's block is the empty one.
  EXPECT_EQ(number("FNL(2)"), 0);
}

TEST_F(UserFunctionsTest, CallLeavesTheBlocksAsItFoundThem) {
  define("DEF FNA(X,Y$)=X+LEN(Y$)");
  const uint16_t sp = in.SP;
  EXPECT_EQ(number("FNA(1,\"AB\")"), 3);
  EXPECT_EQ(in.values.FnDepth, 0);
  EXPECT_EQ(in.ws.word(param::kSize), 0);
  EXPECT_EQ(in.ws.word(param::kBuildSize), 0);
  EXPECT_EQ(in.SP, sp);
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
}

TEST_F(UserFunctionsTest, TheStackResetDropsARunningCall) {
  define("DEF FNA(X)=X/Q%+LEFT$(\"A\",X)");
  EXPECT_EQ(eval_error("FNA(1)"), static_cast<int>(Err::TypeMismatch));
  EXPECT_EQ(in.values.FnDepth, 0);
  EXPECT_EQ(in.ws.word(param::kSize), 0);
  EXPECT_EQ(in.ws.word(param::kBuildSize), 0);
}

TEST_F(UserFunctionsTest, ErrorsOfDefinitionsAndCalls) {
  struct Case {
    const char* def;
    const char* call;
    Err err;
  };
  const Case cases[] = {
      {"DEF FNA(X)=X", "FNA(1,2)", Err::Syntax},
      {"DEF FNA(X,Y)=X", "FNA(1)", Err::Syntax},
      {"DEF FNA(X)=X", "FNA", Err::Syntax},
      {"DEF FNA(X)", "FNA(1)", Err::Syntax},
      {"DEF FNA(X)=X)", "FNA(1)", Err::Syntax},
      {"DEF FNA(X)=X", "FNA(\"S\")", Err::TypeMismatch},
      {"DEF FNA$(X)=X", "FNA$(1)", Err::TypeMismatch},
      {"DEF FNA%(X)=X", "FNA%(40000)", Err::Overflow},
      {"DEF FNA(X)=X", "FNB(1)", Err::UndefinedUserFunction},
      {"DEF FNA(X)=X", "FNA%(1)", Err::UndefinedUserFunction},
  };
  for (const Case& c : cases) {
    define(c.def);
    EXPECT_EQ(eval_error(c.call), static_cast<int>(c.err)) << c.def << " / " << c.call;
  }
}

TEST_F(UserFunctionsTest, DefinitionChecksItsParameterList) {
  const char* bad[] = {"DEF FNA(X", "DEF FNA(1)=1", "DEF FNA(X,)=X", "DEF FN(X)=X", "DEF"};
  for (const char* text : bad) {
    EXPECT_EQ(error_of([&] { define(text); }), static_cast<int>(Err::Syntax)) << text;
  }
  in.CurrentLine = kDirectLine;
  tokenize("DEF FNA(X)=X");
  next_char(in);
  EXPECT_EQ(error_of([&] { stmt_def(in); }), static_cast<int>(Err::IllegalDirect));
}

TEST_F(UserFunctionsTest, RecursionEndsWithOutOfMemory) {
  define("DEF FNF(N)=FNF(N+1)");
  EXPECT_EQ(eval_error("FNF(1)"), static_cast<int>(Err::OutOfMemory));
  EXPECT_EQ(in.values.FnDepth, 0);
}

}  // namespace
}  // namespace tarvic::test
