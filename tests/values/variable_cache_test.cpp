// The variable look-up cache never serves a stale place: each test runs the same text at the
// same position before and after the variables or arrays move, vanish or change, and checks
// that the result is the one a fresh search gives.
#include <string>

#include "core/clear.h"
#include "eval_test_fixture.h"

namespace tarvic::test {
namespace {

class VariableCacheTest : public ValuesTest {
 protected:
  // Every typed line lands in the direct-mode buffer: the same text has the same positions.
  void twice(const std::string& text) {
    run(text);
    run(text);
  }
  // The place remembered for the name at the first significant byte of `text`.
  const VarCacheEntry& slot_for(const std::string& text) {
    tokenize(text);
    return in.values.var_cache.slots[VarCache::slot(in.TextPtr)];
  }
  bool remembered(const std::string& text) {
    const VarCacheEntry& c = slot_for(text);
    return c.stamp == in.values.var_cache.stamp && c.pos == in.TextPtr;
  }
  void clear() {
    clear_all(in, in.TextPtr);
    in.CurrentLine = kDirectLine;
  }
};

TEST_F(VariableCacheTest, ARepeatedNameIsRemembered) {
  run("K=1");
  twice("K=K+1");
  EXPECT_TRUE(remembered("K=K+1"));
  EXPECT_EQ(show("K"), " 3");
  run("COUNT=4");
  twice("COUNT=COUNT*2");
  EXPECT_EQ(show("COUNT"), " 16");
}

TEST_F(VariableCacheTest, OtherTextAtTheSamePositionIsSearched) {
  run("AB=1:AC=2");
  twice("AB=AB+10");
  twice("AC=AC+20");  // the same position, another name
  EXPECT_EQ(show("AB"), " 21");
  EXPECT_EQ(show("AC"), " 42");
  twice("AB%=5");  // a suffix after the same letters
  EXPECT_EQ(show("AB"), " 21");
  EXPECT_EQ(show("AB%"), " 5");
}

TEST_F(VariableCacheTest, ANewSimpleVariableMovesTheArrays) {
  run("X(2)=5");
  twice("Q=X(2)+1");
  uint16_t before = var_address("X(2)");
  run("NEWONE=1");
  EXPECT_EQ(var_address("X(2)"), before + 8 + 4);  // the entry: 8 name bytes, 4 value bytes
  run("Q=X(2)+1");
  EXPECT_EQ(show("Q"), " 6");
  run("X(2)=Q");  // the store goes to the moved element
  EXPECT_EQ(show("X(2)"), " 6");
  EXPECT_EQ(in.ws.byte(var_address("X(2)") + 3), 0x83);  // 6 = .75 * 2^3
}

TEST_F(VariableCacheTest, EraseMovesTheArraysAbove) {
  run("DIM A(20):X(1)=4");
  twice("Y=X(1)");
  run("ERASE A");
  run("Y=X(1)");
  EXPECT_EQ(show("Y"), " 4");
  run("DIM A(3):X(1)=9");
  run("Y=X(1)");
  EXPECT_EQ(show("Y"), " 9");
}

TEST_F(VariableCacheTest, ARedimensionedArrayIsSearchedAgain) {
  run("DIM M(5):M(1)=1");
  twice("M(1)=M(1)+1");
  run("ERASE M:DIM M(2,2)");
  EXPECT_EQ(run_error("M(1)=M(1)+1"), 9);  // one subscript for two dimensions
  run("M(1,1)=3");
  EXPECT_EQ(show("M(1,1)"), " 3");
}

TEST_F(VariableCacheTest, TheClearForgetsEveryPlace) {
  run("A=1:B=2");
  twice("C=B");
  clear();
  run("B=5:A=7");  // the same entries in another order
  run("C=B");
  EXPECT_EQ(show("C"), " 5");
  EXPECT_EQ(var_address("B"), in.SimpleVarStart + 4);
}

TEST_F(VariableCacheTest, TheClearForgetsEvenWhereTheOldBytesSpellTheName) {
  run("A=1:B=2");
  twice("Z=0:B=B+1");
  clear();
  // I#'s value bytes 4..7 sit where B's entry was and read as B's type and name; W follows.
  run("I#=CVD(STRING$(4,0)+CHR$(4)+\"B\"+STRING$(2,0))");
  run("W=7");
  ASSERT_EQ(in.ws.byte(in.SimpleVarStart + 9), 'B');
  run("Z=0:B=B+1");  // a new B, not the bytes of W's entry
  EXPECT_EQ(show("W"), " 7");
  EXPECT_EQ(show("B"), " 1");
}

TEST_F(VariableCacheTest, TheTypeTableDecidesAnUnsuffixedName) {
  twice("K=1.5");
  run("DEFINT K");
  run("K=1.5");  // now K% (1.5 rounds to 2), a new variable
  EXPECT_EQ(show("K%"), " 2");
  EXPECT_EQ(show("K!"), " 1.5");
  // TypeTable written directly, as a POKE would.
  in.ws.set_byte(vfixed::kTypeTable + ('K' - 'A'), static_cast<uint8_t>(ValueType::Single));
  run("K=2.5");
  EXPECT_EQ(show("K!"), " 2.5");
  EXPECT_EQ(show("K%"), " 2");
}

TEST_F(VariableCacheTest, ARewrittenEntryNameIsNotTrusted) {
  run("P=1:R=2");
  twice("S=R");
  // The name byte of R's entry changed behind the cache's back (a POKE that forgot to say so).
  uint16_t r = static_cast<uint16_t>(var_address("R") - 4);
  in.ws.set_byte(r + 1, 'T');
  run("S=R");
  EXPECT_EQ(show("S"), " 0");  // R is gone: a new R reads 0
  EXPECT_EQ(show("T"), " 2");
}

TEST_F(VariableCacheTest, StringsMovedByTheCollectorStayNamed) {
  run("A$=\"KEEP\"");
  for (int i = 0; i < 40; ++i) {
    run("B$=A$+STRING$(200,65)");  // string space is small: the collector runs
    run("C$=LEFT$(B$,4)");
  }
  EXPECT_EQ(show("C$"), "KEEP");
  EXPECT_EQ(show("LEN(B$)"), " 204");
}

TEST_F(VariableCacheTest, NamesLongerThanTheKeyAreSearchedEveryTime) {
  run("VERYLONGNAME=3");
  twice("VERYLONGNAME=VERYLONGNAME+1");
  EXPECT_FALSE(remembered("VERYLONGNAME=VERYLONGNAME+1"));
  EXPECT_EQ(show("VERYLONGNAME"), " 5");
}

}  // namespace
}  // namespace tarvic::test
