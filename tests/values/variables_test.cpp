// Variables and arrays: the entry bytes, lookup by name and type, implicit and explicit DIM,
// OPTION BASE, ERASE, SWAP, the DEFtype statements, LET and VARPTR.
#include <string>
#include <vector>

#include "eval_test_fixture.h"

namespace tarvic::test {
namespace {

// Runs BASIC statements against one interpreter state and checks both the values a program would
// see and the bytes left in the workspace. Simple variables lie from SimpleVarStart up to
// ArrayStart, and arrays from there up to ArrayEnd. A new simple variable pushes the arrays up, so
// an array address from var_address holds only until the next such creation. Statements within a
// test build on the earlier ones, so their order matters. run_error yields the BASIC error number,
// with 0 for success.
class VariablesTest : public ValuesTest {
 protected:
  std::vector<uint8_t> bytes(uint16_t at, uint16_t n) {
    return std::vector<uint8_t>(in.ws.data() + at, in.ws.data() + at + n);
  }
};

TEST_F(VariablesTest, SimpleVariableEntryBytes) {
  run("A=1.5");
  const uint16_t e = in.SimpleVarStart;
  // Type 4 is also the value's size; three name bytes and four value bytes make 8. Exponent 0x81
  // scales by 2^1 and the mantissa is 0.75. Its leading one is implied, which leaves 0x40.
  EXPECT_EQ(bytes(e, 8), (std::vector<uint8_t>{4, 'A', 0, 0, 0x00, 0x00, 0x40, 0x81}));
  EXPECT_EQ(in.ArrayStart, e + 8);
  EXPECT_EQ(in.ArrayEnd, e + 8);
  EXPECT_EQ(var_address("A"), e + 4);
  run("VALUE1%=7");
  // The first two characters stand plain, then a count of the remaining four, which carry their
  // high bit. The size is 1 + 2 + 1 + 4 + 2 = 10.
  EXPECT_EQ(bytes(e + 8, 10), (std::vector<uint8_t>{2, 'V', 'A', 4, 'L' | 0x80, 'U' | 0x80,
                                                    'E' | 0x80, '1' | 0x80, 7, 0}));
  run("S$=\"AB\"");
  const uint16_t s = e + 18;
  EXPECT_EQ(bytes(s, 4), (std::vector<uint8_t>{3, 'S', 0, 0}));
  EXPECT_EQ(in.ws.byte(s + 4), 2);  // the descriptor's length, then its address
  EXPECT_EQ(in.ws.word(s + 5), in.StringFree + 1);
  run("D#=1");
  // The string entry took 4 + 3 bytes, so this one starts at 18 + 7 = 25.
  EXPECT_EQ(bytes(e + 25, 12), (std::vector<uint8_t>{8, 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81}));
}

TEST_F(VariablesTest, ArrayHeaderAndElementOrder) {
  run("DIM C(2,3)");
  const uint16_t e = in.ArrayStart;
  // type, name, rest size 1 + 2*2 + 12*4 = 53, two dimensions: the last subscript's first.
  EXPECT_EQ(bytes(e, 11), (std::vector<uint8_t>{4, 'C', 0, 0, 53, 0, 2, 4, 0, 3, 0}));
  // The rest size counts from after itself: type, name and the size word take the first 6 bytes.
  EXPECT_EQ(in.ArrayEnd, e + 6 + 53);
  const uint16_t first = e + 11;
  EXPECT_EQ(var_address("C(0,0)"), first);
  EXPECT_EQ(var_address("C(1,0)"), first + 4);  // the first subscript varies fastest
  EXPECT_EQ(var_address("C(2,0)"), first + 8);
  EXPECT_EQ(var_address("C(0,1)"), first + 12);
  // Element 2 + 3 * 3 = 11, at 4 bytes each.
  EXPECT_EQ(var_address("C(2,3)"), first + 44);
  for (uint16_t i = 0; i < 48; ++i) EXPECT_EQ(in.ws.byte(first + i), 0);
  run("C(1,2)=5");
  EXPECT_EQ(show("C(1,2)+C(2,1)"), " 5");
}

TEST_F(VariablesTest, CreatingASimpleVariableMovesTheArrays) {
  run("A(3)=7");
  uint16_t before = var_address("A(3)");
  run("B=1");
  // B's entry is 1 + 3 + 4 = 8 bytes and goes in below the arrays.
  EXPECT_EQ(var_address("A(3)"), before + 8);
  EXPECT_EQ(show("A(3)"), " 7");
}

TEST_F(VariablesTest, ImplicitDimension) {
  run("A(10)=1");
  // Offset 7 skips the 6 header bytes and the dimension count. The word there holds the number of
  // elements, 11 for 0..10, not the highest subscript.
  EXPECT_EQ(in.ws.word(in.ArrayStart + 7), 11);
  EXPECT_EQ(run_error("A(11)=1"), 9);
  EXPECT_EQ(run_error("A(1,1)=1"), 9);  // a different number of subscripts
  EXPECT_EQ(run_error("A(-1)=1"), 5);
  EXPECT_EQ(show("Q(10)"), " 0");  // an expression creates the array too
  EXPECT_NE(find_array(in,
                       [&] {
                         // The name must be tokenized first, because parse_var_name is given only
                         // the interpreter to read it from.
                         tokenize("Q");
                         return parse_var_name(in);
                       }()),
            0);
  EXPECT_EQ(run_error("Z(1,1,1,1,1)=1"), 9);  // 11^5 elements is too many
}

TEST_F(VariablesTest, OptionBase) {
  run("OPTION BASE 1");
  EXPECT_EQ(run_error("B(0)=1"), 9);
  run("B(10)=4");
  EXPECT_EQ(in.ws.word(in.ArrayStart + 7), 10);  // indices 1..10
  // With one dimension the data starts at 6 + 1 + 2 = 9, and under base 1 the first element is
  // B(1).
  EXPECT_EQ(var_address("B(1)"), in.ArrayStart + 9);
  EXPECT_EQ(run_error("DIM C(0)"), 9);
  run("DIM C(3)");
  EXPECT_EQ(show("C(3)"), " 0");
  run("OPTION BASE 1");  // restating is accepted
  EXPECT_EQ(run_error("OPTION BASE 0"), 10);
}

TEST_F(VariablesTest, OptionBaseErrors) {
  EXPECT_EQ(run_error("OPTION BASE 2"), 2);
  EXPECT_EQ(run_error("OPTION BASE"), 2);
  EXPECT_EQ(run_error("OPTION BAS 1"), 2);
  EXPECT_EQ(run_error("OPTION BASE 10"), 2);  // OPTION BASE 1, then a stray 0
  reset_values(in);
  EXPECT_EQ(run_error("DIM A(2)"), 0);
  // Accepted although A exists, since base 0 is what A was dimensioned with.
  EXPECT_EQ(run_error("OPTION BASE 0"), 0);
  EXPECT_EQ(run_error("OPTION BASE 1"), 10);  // an array exists and an OPTION BASE was given
  reset_values(in);
  // A has outlived reset_values, or this would give error 5 as it does for a missing array.
  EXPECT_EQ(run_error("ERASE A"), 0);
  EXPECT_EQ(run_error("OPTION BASE 1"), 0);
}

TEST_F(VariablesTest, DimErrors) {
  run("A(1)=1");
  EXPECT_EQ(run_error("DIM A(3)"), 10);  // created implicitly before
  run("ERASE A");
  run("DIM A(3)");
  EXPECT_EQ(show("A(3)"), " 0");
  EXPECT_EQ(run_error("A(4)=1"), 9);
  EXPECT_EQ(run_error("DIM B(200,200)"), 7);  // 160000 bytes
  // 10001 elements of 8 bytes are 80008, more than 16-bit addresses can reach.
  EXPECT_EQ(run_error("DIM C#(10000)"), 7);
  EXPECT_EQ(run_error("DIM D(10"), 2);
  // 12001 * 4 = 48004 bytes fit once, but two such arrays would pass 64K.
  run("DIM E(12000)");
  EXPECT_EQ(run_error("DIM F(12000)"), 7);  // no room for a second one
  EXPECT_EQ(run_error("DIM G(-1)"), 5);
  run("DIM X, Y(2), Z$");  // a name without brackets is a simple variable
  EXPECT_NE(var_address("X"), 0);
  EXPECT_NE(var_address("Z$"), 0);
}

TEST_F(VariablesTest, EraseRemovesTheEntry) {
  run("DIM A(3), B(2), C$(1)");
  uint16_t end = in.ArrayEnd;
  uint16_t b = var_address("B(0)");
  run("B(1)=9");
  run("ERASE A, C$");
  // Each term is header, dimension data and elements: four singles of 4 bytes for A, two
  // descriptors of 3 bytes for C$.
  EXPECT_EQ(in.ArrayEnd, end - (6 + 3 + 16) - (6 + 3 + 6));
  // B lay above A but below C$, so it drops by A's size alone.
  EXPECT_EQ(var_address("B(0)"), b - (6 + 3 + 16));
  EXPECT_EQ(show("B(1)"), " 9");
  EXPECT_EQ(run_error("ERASE A"), 5);
  EXPECT_EQ(run_error("ERASE 1"), 2);
}

TEST_F(VariablesTest, UndefinedVariablesAreZeroAndNotCreated) {
  EXPECT_EQ(show("X"), " 0");
  EXPECT_EQ(show("X$"), "");
  EXPECT_EQ(show("X#+X%"), " 0");
  // Both tables are still empty, which shows that the reads above added no entry.
  EXPECT_EQ(in.ArrayEnd, in.SimpleVarStart);
  EXPECT_EQ(eval_error("VARPTR(X)"), 5);
  EXPECT_EQ(eval_error("VARPTR(1)"), 2);
  EXPECT_EQ(eval_error("VARPTR(#1)"), 52);
}

TEST_F(VariablesTest, TypesAndSuffixesNameDifferentObjects) {
  run("A%=1:A!=2:A#=3:A$=\"4\":A(0)=5");
  EXPECT_EQ(show("A%"), " 1");
  EXPECT_EQ(show("A"), " 2");
  EXPECT_EQ(show("A#"), " 3");
  EXPECT_EQ(show("A$"), "4");
  EXPECT_EQ(show("A(0)"), " 5");
  run("DEFINT A");
  // DEFINT changes only which object the bare name finds: A now means A%, and the single is left
  // alone.
  EXPECT_EQ(show("A"), " 1");
  EXPECT_EQ(eval("A").type, ValueType::Integer);
  run("DEFSTR A-C,X");
  EXPECT_EQ(show("A"), "4");
  EXPECT_EQ(eval("C").type, ValueType::String);
  EXPECT_EQ(eval("X").type, ValueType::String);
  EXPECT_EQ(eval("D").type, ValueType::Single);
  run("DEFDBL D-Z");
  EXPECT_EQ(eval("Z").type, ValueType::Double);
  run("DEFSNG A-Z");
  EXPECT_EQ(eval("B").type, ValueType::Single);
}

TEST_F(VariablesTest, DefTypeErrors) {
  EXPECT_EQ(run_error("DEFINT Z-A"), 2);
  EXPECT_EQ(run_error("DEFINT 1"), 2);
  EXPECT_EQ(run_error("DEFINT A-"), 2);
  EXPECT_EQ(run_error("DEFINT"), 2);
  EXPECT_EQ(run_error("DEFINT AB"), 2);
}

TEST_F(VariablesTest, EveryCharacterOfANameCounts) {
  run("VALUE1=1:VALUE2=2");
  EXPECT_EQ(show("VALUE1"), " 1");
  EXPECT_EQ(show("VALUE2"), " 2");
  const std::string forty = "A" + std::string(39, 'B');
  run(forty + "=3");
  EXPECT_EQ(show(forty), " 3");
  // One character shorter is another name, still undefined, so it reads as zero.
  EXPECT_EQ(show(forty.substr(0, 39)), " 0");
  EXPECT_EQ(run_error(forty + "C=1"), 2);  // 41 characters
  run("A.B.1=4");
  EXPECT_EQ(show("A.B.1"), " 4");
}

TEST_F(VariablesTest, LetConvertsToTheVariablesType) {
  // Halves round away from zero, giving 3 and -3. C narrows a double quotient to single, while D#
  // widens a single one.
  run("A%=2.5:B%=-2.5:C=1#/3:LET D#=1/3");
  EXPECT_EQ(show("A%"), " 3");
  EXPECT_EQ(show("B%"), "-3");
  EXPECT_EQ(show("C"), " .3333333");
  EXPECT_EQ(eval("D#").type, ValueType::Double);
  EXPECT_EQ(run_error("A%=40000"), 6);
  EXPECT_EQ(run_error("A$=1"), 13);
  EXPECT_EQ(run_error("A=\"X\""), 13);
  EXPECT_EQ(run_error("A"), 2);
  EXPECT_EQ(run_error("A=1 B"), 2);
  EXPECT_EQ(run_error("LET 1=2"), 2);
}

TEST_F(VariablesTest, SubscriptsMayUseArrays) {
  // A(1) is 2 and A(2) is 3, so the element set is B(3).
  run("A(1)=2:A(2)=3:B(A(A(1)))=7");
  EXPECT_EQ(show("B(3)"), " 7");
  run("M(2,1)=6");
  EXPECT_EQ(show("M[2,1]"), " 6");  // square brackets too
}

TEST_F(VariablesTest, SwapExchangesValues) {
  run("A$=\"ONE\":B$=\"TWO\":X=1:Y=2:Z%=3");
  uint16_t a = var_address("A$"), b = var_address("B$");
  // Both descriptors are copied before the SWAP, which overwrites them in place.
  StringDesc da = string_at(in, a), db = string_at(in, b);
  run("SWAP A$,B$");
  EXPECT_EQ(string_at(in, a).addr, db.addr);  // descriptors change places, not characters
  EXPECT_EQ(string_at(in, b).addr, da.addr);
  EXPECT_EQ(show("A$+B$"), "TWOONE");
  run("SWAP X,Y");
  // One number shows both values: 2 * 10 + 1.
  EXPECT_EQ(show("X*10+Y"), " 21");
  EXPECT_EQ(run_error("SWAP X,Z%"), 13);
  EXPECT_EQ(run_error("SWAP X"), 2);
  run("DIM R(2)");
  run("SWAP R(1),X");
  EXPECT_EQ(show("R(1)"), " 2");
  EXPECT_EQ(run_error("SWAP R(1),NEWVAR"), 5);  // creating NEWVAR moved the arrays
}

TEST_F(VariablesTest, VarptrText) {
  run("AB%=5");
  Value v = eval("VARPTR$(AB%)");
  StringDesc d = string_at(in, v.desc);
  // The reads below rely on three bytes: the type, then the address low byte first.
  ASSERT_EQ(d.len, 3);
  uint16_t addr = var_address("AB%");
  EXPECT_EQ(in.ws.byte(d.addr), 2);
  EXPECT_EQ(in.ws.word(d.addr + 1), addr);
}

TEST_F(VariablesTest, VarptrAboveThirtyTwoKIsNegative) {
  // Move the variables high in the Workspace.
  in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = 0x9000;
  run("A=1");
  // The value follows 4 bytes of type and name, and 36868 - 65536 = -28668.
  EXPECT_EQ(show("VARPTR(A)"), "-28668");  // 0x9004
}

}  // namespace
}  // namespace tarvic::test
