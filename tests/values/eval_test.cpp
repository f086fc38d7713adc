// The evaluator: precedence and associativity, relational and logical results, types of
// results, errors, the soft overflow policy and the depth limit.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "eval_test_fixture.h"
#include "values/eval_arith.h"
#include "values/function_table.h"

namespace tarvic::test {
namespace {

// One expression and the exact text that show() must return for it. Numbers of zero or more carry
// a leading blank where a minus sign would stand, so " 7" and "-4" are both complete results,
// while strings are shown bare.
struct Case {
  const char* expr;
  const char* shown;  // format_free of the result
};

// Gives these tests their own suite name. Each TEST_F builds a fresh fixture, so fields a test
// sets on the interpreter do not reach the next test.
class EvalTest : public ValuesTest {};

// Many operands are picked so that another grouping would change the answer. 2^3^2 is (2^3)^2 =
// 64, where right association would give 512, and 10\3*2 is 10\6 = 1, not 3*2 = 6. In 1<2<3 the
// first comparison yields -1, and -1<3 is true again; 3>2>1 becomes -1>1, which is false.
TEST_F(EvalTest, PrecedenceAndAssociativity) {
  const Case cases[] = {
      {"2^3^2", " 64"},  // ^ is left-associative
      {"-2^2", "-4"},    // ^ binds tighter than unary minus
      {"2*-3", "-6"},         {"2^-1", " .5"},         {"1<2<3", "-1"},     {"3>2>1", " 0"},
      {"NOT 0", "-1"},        {"NOT 1<2", " 0"},  // the comparison binds tighter than NOT
      {"5 AND 3 OR 8", " 9"}, {"10\\3*2", " 1"},  // * binds tighter than \ .
      {"7 MOD 3\\2", " 0"},                       // \ binds tighter than MOD
      {"1+2*3", " 7"},        {"(1+2)*3", " 9"},       {"10-4-3", " 3"},    {"64/4/2", " 8"},
      {"2+3=5", "-1"},        {"-2-2", "-4"},          {"--2", " 2"},       {"+ +2", " 2"},
      {"NOT NOT 5", " 5"},    {"1 OR 2 AND 0", " 1"},  // AND binds tighter than OR
      {"1 XOR 3 OR 4", " 6"}, {"3 EQV 3 XOR 1", "-2"}, {"2*3 MOD 4", " 2"}, {"-5 MOD 3", "-2"},
      {"2^2*3", " 12"},       {"((((7))))", " 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
}

// Two different relational symbols form one operator in either order, so =< equals <= and ><
// equals <>. In the last case 1/3 is rounded to single precision before the comparison, so it
// differs from the double 1#/3.
TEST_F(EvalTest, RelationalOperatorsCombineTheirSymbols) {
  const Case cases[] = {
      {"1<>2", "-1"}, {"1><2", "-1"},  {"2<>2", " 0"},     {"2<=2", "-1"}, {"2=<3", "-1"},
      {"3<=2", " 0"}, {"2>=2", "-1"},  {"2=>3", " 0"},     {"1=1", "-1"},  {"1>0", "-1"},
      {"1<0", " 0"},  {"1.5>1", "-1"}, {"1#/3=1/3", " 0"},  // double against single
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
}

// True is -1, all sixteen bits set, which lets the bitwise operators double as logical ones. 1 IMP
// 0 is (NOT 1) OR 0 = -2, and &HFF00 OR &HFF fills all the bits, giving -1.
TEST_F(EvalTest, LogicalOperatorsWorkOnSixteenBits) {
  const Case cases[] = {
      {"5 AND 3", " 1"},  {"5 OR 3", " 7"},  {"5 XOR 3", " 6"},
      {"-1 EQV 0", " 0"}, {"5 EQV 5", "-1"}, {"0 IMP 0", "-1"},
      {"1 IMP 0", "-2"},  {"NOT -1", " 0"},  {"&HFF00 OR &HFF", "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
  EXPECT_EQ(show("7.6 AND 15"), " 8");  // rounded as CINT does
  // Operands must fit a signed 16-bit integer. 40000 lies above 32767 and -32769 below -32768, so
  // both raise Overflow instead of wrapping.
  EXPECT_EQ(eval_error("40000 AND 1"), 6);
  EXPECT_EQ(eval_error("1 OR -32769"), 6);
}

TEST_F(EvalTest, ResultTypes) {
  struct TypeCase {
    const char* expr;
    ValueType type;
  };
  const TypeCase cases[] = {
      {"1+1", ValueType::Integer},       {"32767+1", ValueType::Single},
      {"200*200", ValueType::Single},    {"7/2", ValueType::Single},
      {"6/3", ValueType::Single},        {"7\\2", ValueType::Integer},
      {"1+1.5", ValueType::Single},      {"1+1#", ValueType::Double},
      {"1<2", ValueType::Integer},       {"\"A\"=\"A\"", ValueType::Integer},
      {"2^2", ValueType::Single},        {"-(-32768)", ValueType::Single},
      {"5 AND 1.5", ValueType::Integer}, {"\"A\"+\"B\"", ValueType::String},
  };
  for (const TypeCase& c : cases) {
    Value v = eval(c.expr);
    EXPECT_EQ(v.type, c.type) << c.expr;
    // eval() hands over a string result as a temporary, which the caller has to release.
    if (v.is_string()) string_free_temp(in, v.desc);
  }
  // The type alone would not show that the widened value is right, so two results are also checked
  // as text.
  EXPECT_EQ(show("32767+1"), " 32768");
  EXPECT_EQ(show("200*200"), " 40000");
}

// An expression that stops where an operand is due gives 22, as in "1+(", while "(1" has its
// operand but no closing bracket and gives 2. Mixing strings and numbers gives 13.
TEST_F(EvalTest, ErrorsOfExpressions) {
  struct ErrCase {
    const char* expr;
    int error;
  };
  const ErrCase cases[] = {
      {"1<<2", 2},
      {"1==2", 2},
      {"1<><2", 2},
      {"1+", 22},
      {"", 22},
      {"(1", 2},
      {"1+(", 22},
      {"\"A\"+1", 13},
      {"1+\"A\"", 13},
      {"\"A\"*2", 13},
      {"\"A\"<1", 13},
      {"1=\"A\"", 13},
      {"-\"A\"", 13},
      {"NOT \"A\"", 13},
      {"\"A\" AND 1", 13},
      {"\"A\"^2", 13},
      {")", 2},
      {"CHR$(256)", 5},
      {"CHR$(-1)", 5},
      {"LEFT$(\"A\",-1)", 5},
      {"CVI(\"A\")", 5},
      {"LEN(1)", 13},
      {"ABS(\"A\")", 13},
      {"THEN", 2},
      {"CINT(32767.5)", 6},
      {"LEN(\"A\"", 2},
      {"ASC", 2},
      {"2*", 22},
  };
  // error_of() resets the value stack and SP after each caught error, so one failing case leaves
  // nothing pending for the next.
  for (const ErrCase& c : cases) EXPECT_EQ(eval_error(c.expr), c.error) << c.expr;
}

TEST_F(EvalTest, UnassignedExtendedCodesAreSyntaxErrors) {
  // 0xFD 0x87 has no keyword; 0xFE 0x81 (FILES) is no function.
  for (uint8_t prefix_code : {uint8_t{0x87}, uint8_t{0x8C}}) {
    const uint8_t text[] = {0xFD, prefix_code, '(', 0x12, ')', 0};
    // The bytes go straight into the buffer because the tokenizer only produces codes that belong
    // to keywords.
    in.ws.copy_in(fixed::kDirectBuffer, text, sizeof text);
    in.TextPtr = fixed::kDirectColon;
    next_char(in);
    EXPECT_EQ(error_of([&] { eval_expr(in); }), 2);
  }
  const uint8_t files[] = {0xFE, 0x81, 0};
  in.ws.copy_in(fixed::kDirectBuffer, files, sizeof files);
  in.TextPtr = fixed::kDirectColon;
  next_char(in);
  EXPECT_EQ(error_of([&] { eval_expr(in); }), 2);
}

TEST_F(EvalTest, FunctionTableNamesEveryFunctionKeyword) {
  // Every 0xFF and 0xFD keyword has its entry under its own name, and nothing else has one.
  int functions = 0;
  for (const Keyword& k : kKeywordTable) {
    if (k.prefix != kPrefixFunction) continue;
    const FunctionEntry* e = function_entry(k.prefix, k.code);
    // ASSERT ends the test here, since the next check dereferences the entry.
    ASSERT_NE(e, nullptr) << k.text;
    EXPECT_EQ(e->name, k.text);
    ++functions;
  }
  // Both ends of the code range count, hence the + 1. A keyword added or dropped without moving
  // First or Last makes the totals differ.
  EXPECT_EQ(functions, tok::fn::Last - tok::fn::First + 1);
  for (const Keyword& k : kExtKeywordTable) {
    if (k.prefix != kPrefixExtFunction) continue;
    const FunctionEntry* e = function_entry(k.prefix, k.code);
    ASSERT_NE(e, nullptr) << k.text;
    EXPECT_EQ(e->name, k.text);
  }
  // These words carry the statement prefix but can also stand in an expression, so they need
  // function entries too. The code is looked up by name in the keyword table.
  for (const char* name :
       {"DATE$", "TIME$", "PMAP", "PLAY", "TIMER", "ERDEV", "IOCTL", "ENVIRON"}) {
    auto k = std::find_if(std::begin(kExtKeywordTable), std::end(kExtKeywordTable),
                          [&](const Keyword& w) { return w.text == name; });
    ASSERT_NE(k, std::end(kExtKeywordTable)) << name;
    ASSERT_NE(function_entry(kPrefixExtStatement, k->code), nullptr) << name;
  }
  EXPECT_EQ(function_entry(kPrefixExtStatement, tok::xstmt::Files), nullptr);
}

// CINT rounds halves away from zero, INT goes down and FIX cuts towards zero: -2.5 becomes -3, -3
// and -2. CINT(-32767.5) just fits as -32768, whereas 32767.5 would round to 32768 and is an
// error.
TEST_F(EvalTest, ConversionFunctions) {
  const Case cases[] = {
      {"CINT(2.5)", " 3"},
      {"CINT(-2.5)", "-3"},
      {"CINT(-32767.5)", "-32768"},
      {"INT(-0.5)", "-1"},
      {"FIX(-0.5)", " 0"},
      {"INT(2.9)", " 2"},
      {"INT(-2.5)", "-3"},
      {"FIX(-2.5)", "-2"},
      {"SGN(-7)", "-1"},
      {"SGN(0)", " 0"},
      {"SGN(.1)", " 1"},
      {"ABS(-3.5)", " 3.5"},
      {"CSNG(1#/3)", " .3333333"},
      {"CDBL(1)/3", " .3333333333333333"},
      {"CVI(MKI$(-1))", "-1"},
      {"CVS(MKS$(1.5))", " 1.5"},
      {"CVD(MKD$(1#/3))", " .3333333333333333"},
      {"LEN(MKD$(1))", " 8"},
      {"ASC(MKS$(1))", " 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
  Value v = eval("MKS$(1)");
  StringDesc d = string_at(in, v.desc);
  ASSERT_EQ(d.len, 4);
  EXPECT_EQ(in.ws.word(d.addr), 0);
  // The top byte 0x81 is the exponent, biased by 128, and the mantissa's leading 1 bit is implied.
  // With the remaining bits zero the value is 0.5 * 2^1 = 1.
  EXPECT_EQ(in.ws.word(d.addr + 2), 0x8100);
}

TEST_F(EvalTest, ErrAndErlAndExterr) {
  in.ErrNumber = 11;
  in.ErrLine = 65535;
  EXPECT_EQ(show("ERR"), " 11");
  EXPECT_EQ(show("ERL"), " 65535");
  // 65535 does not fit a signed 16-bit integer, so ERL returns a Single.
  EXPECT_EQ(eval("ERL").type, ValueType::Single);
  EXPECT_EQ(eval_error("EXTERR(4)"), 5);
  in.DosVersionClass = 0x0010;  // DOS 3
  in.DosExtError = 2;
  in.DosExtLocus = 2;
  EXPECT_EQ(show("EXTERR(0)"), " 0");  // no DOS error recorded with the error
  in.DosErrorCopy = 1;
  EXPECT_EQ(show("EXTERR(0)"), " 2");
  EXPECT_EQ(show("EXTERR(3)"), " 2");
  in.DosVersionClass = 0x0001;  // DOS 2 has no extended errors
  EXPECT_EQ(show("EXTERR(0)"), " 0");
}

// With no ON ERROR line set, the fault prints its message and evaluation continues with the
// largest single, signed like the true result. Division by zero takes the sign of the dividend,
// even for the integer operator.
TEST_F(EvalTest, SoftOverflowWritesTheMessageAndGoesOn) {
  EXPECT_EQ(show("1E38*10"), " 1.701412E+38");
  EXPECT_EQ(show("5\\0"), " 1.701412E+38");
  EXPECT_EQ(show("-5\\0"), "-1.701412E+38");
  // output() rereads the file from its start, so the messages of all three expressions appear in
  // order.
  EXPECT_EQ(output(), "Overflow\nDivision by zero\nDivision by zero\n");
}

TEST_F(EvalTest, SoftOverflowStartsOnANewLine) {
  // A nonzero column means the cursor is in mid-line, so a line break comes before the message.
  in.ConsoleColumn = 5;
  show("1/0");
  EXPECT_EQ(output(), "\nDivision by zero\n");
}

// Once an ON ERROR line is set, the same faults raise errors 6 and 11 and print nothing.
TEST_F(EvalTest, SoftOverflowIsAnErrorUnderOnError) {
  in.OnErrorLine = kProgramStart;
  EXPECT_EQ(eval_error("1E38*10"), 6);
  EXPECT_EQ(eval_error("1/0"), 11);
  EXPECT_EQ(output(), "");
}

TEST_F(EvalTest, PlainArithmeticReportsEveryOverflow) {
  // Each product overflows to the largest single, and adding two of those overflows a third time.
  show("1E38*10+1E38*10");  // two products and their sum
  EXPECT_EQ(output(), "Overflow\nOverflow\nOverflow\n");
}

// After begin_quiet_arith the first fault prints and silences those that follow, so the division
// by zero leaves no message. Clearing the flag lets one more through.
TEST_F(EvalTest, OneOverflowMessagePerFunctionCall) {
  begin_quiet_arith(in);
  report_arith_fault(in, NumStatus::Overflow);
  report_arith_fault(in, NumStatus::DivisionByZero);
  in.SuppressOverflowMessage = false;  // the next operand
  report_arith_fault(in, NumStatus::Overflow);
  EXPECT_EQ(output(), "Overflow\nOverflow\n");
}

TEST_F(EvalTest, StringLiteralsStayInTheText) {
  Value v = eval("\"HELLO\"");
  StringDesc d = string_at(in, v.desc);
  EXPECT_EQ(d.len, 5);
  EXPECT_GT(d.addr, fixed::kDirectColon);
  EXPECT_LT(d.addr, fixed::kDirectBuffer + fixed::kDirectBufferSize);
  // StringFree still at StringTop means the literal took no string space; its descriptor points
  // into the token buffer.
  EXPECT_EQ(in.StringFree, in.StringTop);
  string_free_temp(in, v.desc);
  EXPECT_EQ(show("\"UNCLOSED"), "UNCLOSED");
  EXPECT_EQ(show("\"\""), "");
}

// Characters are compared by code from the left, so "B" beats "AZZ" at the first one despite being
// shorter. Length decides only when one string is the start of the other, as with "AB" and "ABC".
TEST_F(EvalTest, StringComparison) {
  const Case cases[] = {
      {"\"B\">\"AZZ\"", "-1"},      {"\"AB\"<\"ABC\"", "-1"}, {"\"a\">\"Z\"", "-1"},
      {"\"ABC\"=\"ABC\"", "-1"},    {"\"\"<\"A\"", "-1"},     {"\"\"=\"\"", "-1"},
      {"\"A\"+\"B\"=\"AB\"", "-1"}, {"\"X\"<>\"X\"", " 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);  // every temporary was released
}

TEST_F(EvalTest, ConcatenationIsLeftAssociativeAndLimited) {
  EXPECT_EQ(show("\"A\"+\"B\"+\"C\""), "ABC");
  // 200 + 55 = 255 characters is the longest string allowed; one more raises error 15.
  EXPECT_EQ(show("STRING$(200,65)+STRING$(55,66)").size(), 255u);
  EXPECT_EQ(eval_error("STRING$(200,65)+STRING$(56,66)"), 15);
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
}

TEST_F(EvalTest, TooManyTemporariesAtOnce) {
  // Each bracket keeps the left operand's temporary pending.
  auto nest = [](int levels) {
    std::string e = "\"X\"";
    for (int i = 1; i < levels; ++i) {
      std::string outer = "\"X\"+(";
      outer.append(e).push_back(')');
      e = outer;
    }
    return e;
  };
  EXPECT_EQ(show(nest(10)), "XXXXXXXXXX");
  EXPECT_EQ(eval_error(nest(11)), 16);
}

// Radix constants are 16-bit patterns read as signed, so &HFFFF is -1. A bare & means octal,
// making &17 equal to 8 + 7 = 15.
TEST_F(EvalTest, RadixAndEmbeddedConstants) {
  const Case cases[] = {
      {"&H7FFF", " 32767"}, {"&HFFFF", "-1"},   {"&O17", " 15"},
      {"&17", " 15"},       {"1.5E3", " 1500"}, {"100000", " 100000"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
}

TEST_F(EvalTest, ModerateNestingFitsTheDefaultStack) {
  std::string e = std::string(30, '(') + "1" + std::string(30, ')');
  EXPECT_EQ(show(e), " 1");
  EXPECT_EQ(in.SP, in.StackTop - 2);  // every level gave its stack back
}

// Puts raw text (no tokenizing needed: brackets and digits) into the program area.
void put_text(Interp& in, uint16_t at, const std::string& text) {
  // next_char advances before it reads, so TextPtr starts on this zero byte just ahead of the
  // text.
  in.ws.set_byte(at - 1, 0);
  in.ws.copy_in(at, text.data(), static_cast<uint32_t>(text.size()));
  in.ws.set_byte(static_cast<uint16_t>(at + text.size()), 0);
  // The variable area has to begin above the text. For five characters at 0x1000 the terminator is
  // at 0x1005 and variables start at 0x1008.
  in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = static_cast<uint16_t>(at + text.size() + 3);
  in.TextPtr = at - 1;
  next_char(in);
}

TEST_F(EvalTest, DeepNestingIsOutOfMemory) {
  const int depth = 10000;
  const std::string brackets = std::string(depth, '(') + "1" + std::string(depth, ')');
  // put_text bypasses the tokenizer, so the minus must already be in token form. This text nests
  // through the unary operator, the other through brackets.
  const std::string minus = std::string(depth, '\xEA') + "1";  // the - token
  for (const std::string& text : {brackets, minus}) {
    put_text(in, kProgramStart, text);
    uint16_t sp = in.SP;
    EXPECT_EQ(error_of([&] { eval_expr(in); }), 7);
    EXPECT_EQ(in.SP, sp);
  }
}

TEST_F(EvalTest, DeepNestingWithAHugeStackStillEndsInOutOfMemory) {
  set_stack(0x9000);  // CLEAR's largest stacks
  const int depth = 15000;
  put_text(in, kProgramStart, std::string(depth, '(') + "1" + std::string(depth, ')'));
  EXPECT_EQ(error_of([&] { eval_expr(in); }), 7);
  // The depth count must return to zero even when an error abandons the nested levels, or they
  // would still count against the next expression.
  EXPECT_EQ(in.values.EvalDepth, 0);
}

}  // namespace
}  // namespace tarvic::test
