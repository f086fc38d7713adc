// String space: the assignment rule, temporaries, the string functions, the MID$ statement and
// the garbage collector.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "eval_test_fixture.h"
#include "values/eval_arith.h"

namespace tarvic::test {
namespace {

// Runs BASIC statements and expressions through the fixture and compares the printed results,
// error numbers and string space pointers with expected values. Strings are allocated downward
// from StringTop, so a drop in StringFree shows what an operation allocated, and TempNext back at
// kTempSlots shows that no temporary is left held. The later tests call the allocator and
// collector directly, and check the collector against a simple model that works on a copy of the
// workspace. Layout checks depend on order: creating variables can move arrays, and displaying an
// expression can itself allocate strings.
class StringsTest : public ValuesTest {
 protected:
  // StringFree is the address just below the lowest allocated byte, so the difference needs no
  // adjustment: StringTop 0xFF00 and StringFree 0xFEFB mean 5 bytes in use. Garbage counts until a
  // collection.
  uint16_t used() const { return static_cast<uint16_t>(in.StringTop - in.StringFree); }
};

// The shown text is compared exactly, so a number that is not negative needs its leading space, as
// in " 65".
struct Case {
  const char* expr;
  const char* shown;
};

// Counts past the end are clipped and a start past the end gives an empty string, but a start of 0
// or a length of 256 is error 5. The TempNext check comes after the failing calls, so it also
// covers temporaries held when an error struck.
TEST_F(StringsTest, SubstringFunctions) {
  run("A$=\"ABC\"");
  const Case cases[] = {
      {"LEFT$(A$,0)", ""},     {"LEFT$(A$,2)", "AB"},   {"LEFT$(A$,9)", "ABC"},
      {"RIGHT$(A$,5)", "ABC"}, {"RIGHT$(A$,1)", "C"},   {"RIGHT$(A$,0)", ""},
      {"MID$(A$,4)", ""},      {"MID$(A$,2)", "BC"},    {"MID$(A$,2,1)", "B"},
      {"MID$(A$,1,0)", ""},    {"MID$(A$,3,200)", "C"}, {"MID$(\"HELLO\",2,3)", "ELL"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
  EXPECT_EQ(eval_error("MID$(A$,0)"), 5);
  EXPECT_EQ(eval_error("MID$(A$,1,256)"), 5);
  EXPECT_EQ(eval_error("LEFT$(A$)"), 2);
  EXPECT_EQ(eval_error("LEFT$(1,1)"), 13);
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
}

// An empty pattern matches at the start position if that lies within the text: start 3 in "ABC"
// gives 3, start 4 gives 0. Empty text gives 0 even for an empty pattern.
TEST_F(StringsTest, Instr) {
  const Case cases[] = {
      {"INSTR(\"ABC\",\"\")", " 1"},      {"INSTR(4,\"ABC\",\"\")", " 0"},
      {"INSTR(2,\"ABAB\",\"AB\")", " 3"}, {"INSTR(\"ABAB\",\"AB\")", " 1"},
      {"INSTR(\"ABC\",\"CD\")", " 0"},    {"INSTR(3,\"ABC\",\"\")", " 3"},
      {"INSTR(\"\",\"\")", " 0"},         {"INSTR(\"HELLO\",\"LO\")", " 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
  EXPECT_EQ(eval_error("INSTR(0,\"A\",\"A\")"), 5);
  EXPECT_EQ(eval_error("INSTR(256,\"A\",\"A\")"), 5);
  EXPECT_EQ(eval_error("INSTR(\"A\",1)"), 13);
  EXPECT_EQ(eval_error("INSTR(\"A\")"), 2);
}

// HEX$ and OCT$ take -1 and 65535 as the same 16 bits, while 65536 overflows. VAL skips blanks
// inside a number and stops at the first character that cannot belong to it.
TEST_F(StringsTest, CharacterAndNumberFunctions) {
  run("X$=\"xyz\"");
  const Case cases[] = {
      {"STRING$(3,X$)", "xxx"},    {"STRING$(2,65)", "AA"},
      {"STRING$(0,65)", ""},       {"SPACE$(3)", "   "},
      {"CHR$(65)+CHR$(97)", "Aa"}, {"ASC(\"A\")", " 65"},
      {"LEN(\"\")", " 0"},         {"LEN(X$+X$)", " 6"},
      {"STR$(1)", " 1"},           {"STR$(-1.5)", "-1.5"},
      {"STR$(1E7)", " 1E+07"},     {"HEX$(-1)", "FFFF"},
      {"HEX$(65535)", "FFFF"},     {"HEX$(0)", "0"},
      {"HEX$(255)", "FF"},         {"OCT$(8)", "10"},
      {"OCT$(-1)", "177777"},      {"VAL(\"\")", " 0"},
      {"VAL(\"  12 3\")", " 123"}, {"VAL(\"&H1F\")", " 31"},
      {"VAL(\"1E3X\")", " 1000"},  {"VAL(\"-2.5\")", "-2.5"},
      {"VAL(\"ABC\")", " 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.expr), c.shown) << c.expr;
  // The type of the result follows the text: empty text and &H numbers give an integer, plain
  // digits a double, and a "!" suffix a single.
  EXPECT_EQ(eval("VAL(\"\")").type, ValueType::Integer);
  EXPECT_EQ(eval("VAL(\"12\")").type, ValueType::Double);
  EXPECT_EQ(eval("VAL(\"&H1F\")").type, ValueType::Integer);
  EXPECT_EQ(eval("VAL(\"1.5!\")").type, ValueType::Single);
  EXPECT_EQ(eval_error("STRING$(256,65)"), 5);
  EXPECT_EQ(eval_error("STRING$(2,\"\")"), 5);
  EXPECT_EQ(eval_error("STRING$(2,256)"), 5);
  EXPECT_EQ(eval_error("ASC(\"\")"), 5);
  EXPECT_EQ(eval_error("HEX$(65536)"), 6);
  EXPECT_EQ(eval_error("VAL(1)"), 13);
  EXPECT_EQ(eval_error("STR$(\"A\")"), 13);
  show("CHR$(9)");
  EXPECT_EQ(in.values.LastChr, 9);
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
}

// The result is limited to the largest double, and evaluation goes on after the message instead of
// stopping with an error.
TEST_F(StringsTest, ValOverflowWritesOneMessage) {
  EXPECT_EQ(show("VAL(\"1E39\")"), " 1.701411834604692D+38");
  EXPECT_EQ(output(), "Overflow\n");
}

TEST_F(StringsTest, ProgramLiteralsAreShared) {
  store_program_line("A$=\"HELLO\"");
  run_here();
  EXPECT_EQ(used(), 0);
  StringDesc a = string_at(in, var_address("A$"));
  // The address lies inside the program text, which is why the assignment took no string space.
  EXPECT_GT(a.addr, kProgramStart);
  EXPECT_LT(a.addr, in.SimpleVarStart);
  // Bytes in the program text are shared by every variable given them.
  run("B$=A$");
  EXPECT_EQ(used(), 0);
  EXPECT_EQ(string_at(in, var_address("B$")).addr, a.addr);
  run("C$=A$+\"\"");
  // Concatenation builds a new string even when one operand is empty, so this takes the 5 bytes
  // that plain B$=A$ did not.
  EXPECT_EQ(used(), 5);
  EXPECT_EQ(show("C$"), "HELLO");
}

// Each variable owns its bytes in string space: 4 for A$ and 4 for the copy in B$. MID$ writes in
// place, so with shared bytes the change to B$ would also show in A$.
TEST_F(StringsTest, AnotherVariablesStringIsCopied) {
  run("A$=STRING$(4,65):B$=A$");
  EXPECT_EQ(used(), 8);
  EXPECT_NE(string_at(in, var_address("A$")).addr, string_at(in, var_address("B$")).addr);
  run("MID$(B$,1)=\"B\"");
  EXPECT_EQ(show("A$+B$"), "AAAABAAA");
}

// The next typed line overwrites the direct-mode text, so a descriptor pointing into it would go
// stale. The copy is the lowest string, hence its address StringFree + 1.
TEST_F(StringsTest, DirectModeLiteralsAreCopied) {
  run("A$=\"HELLO\"");
  EXPECT_EQ(used(), 5);
  EXPECT_EQ(string_at(in, var_address("A$")).addr, in.StringFree + 1);
}

TEST_F(StringsTest, TemporariesAreTakenOverNotCopied) {
  run("A$=STRING$(10,65)");
  EXPECT_EQ(used(), 10);
  run("A$=A$+\"B\"");
  // 10 bytes for the old value plus 11 for the new one. The old string must stay in place while it
  // is being read as an operand.
  EXPECT_EQ(used(), 21);  // the old value is garbage until a collection
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
  run("A$=\"\"");
  EXPECT_EQ(string_at(in, var_address("A$")).len, 0);
  const std::string collected = show("FRE(\"\")");
  // FRE(0) does not collect, so an equal answer shows that FRE("") left nothing more to reclaim.
  EXPECT_EQ(show("FRE(0)"), collected);
  EXPECT_EQ(used(), 0);
}

TEST_F(StringsTest, ReleasedTemporaryGivesItsBytesBack) {
  show("STRING$(20,65)+\"X\"");
  // The 21-byte result lies below the 20-byte operand. Releasing the result raises StringFree by
  // 21, but the operand was not lowest when it was released, so its 20 bytes wait for a
  // collection.
  EXPECT_EQ(used(), 20);  // the operand's bytes: only the lowest string goes back at once
  show("LEFT$(\"ABCDEF\",3)");
  EXPECT_EQ(used(), 20);
}

TEST_F(StringsTest, FreCollectsOnlyForAString) {
  run("A$=STRING$(100,65):A$=\"\"");
  const std::string before = show("FRE(0)");
  EXPECT_EQ(used(), 100);
  std::string all = " ";
  // With no live strings, the free space after a collection reaches from ArrayEnd to StringTop, so
  // the expected number is known before the call.
  all += std::to_string(in.StringTop - in.ArrayEnd);
  EXPECT_EQ(show("FRE(\"\")"), all);
  EXPECT_EQ(used(), 0);
  EXPECT_NE(before, show("FRE(0)"));
}

// The statement never changes the length of its target: "XYZW" written from position 2 of "ABCD"
// loses its last character. Position 5 of a 4-character string is error 5, even though 5 would be
// the next place to append.
TEST_F(StringsTest, MidStatement) {
  run("A$=\"ABCD\":MID$(A$,2)=\"XYZW\"");
  EXPECT_EQ(show("A$"), "AXYZ");
  run("MID$(A$,2,1)=\"Q\"");
  EXPECT_EQ(show("A$"), "AQYZ");
  run("MID$(A$,4)=\"\"");
  EXPECT_EQ(show("A$"), "AQYZ");
  EXPECT_EQ(run_error("MID$(A$,5)=\"X\""), 5);
  EXPECT_EQ(run_error("MID$(A$,0)=\"X\""), 5);
  EXPECT_EQ(run_error("MID$(N,1)=\"X\""), 13);
  EXPECT_EQ(run_error("MID$(A$,1)=1"), 13);
  EXPECT_EQ(run_error("MID$(A$,1)\"X\""), 2);
  EXPECT_EQ(show("LEN(A$)"), " 4");
}

TEST_F(StringsTest, MidStatementLeavesTheProgramTextAlone) {
  store_program_line("A$=\"HELLO\":MID$(A$,1)=\"J\"");
  // The snapshot is taken before the run. A$ would normally share the literal's bytes in the
  // program, so MID$ has to give it a copy of its own before writing.
  const std::vector<uint8_t> text(in.ws.data() + kProgramStart, in.ws.data() + in.SimpleVarStart);
  run_here();
  EXPECT_EQ(show("A$"), "JELLO");
  EXPECT_EQ(std::vector<uint8_t>(in.ws.data() + kProgramStart, in.ws.data() + in.SimpleVarStart),
            text);
}

TEST_F(StringsTest, OutOfStringSpace) {
  run("DIM A$(300)");
  int error = 0;
  int i = 0;
  // 301 strings of 255 bytes need 76755 bytes, more than a 64K block holds, so the loop must meet
  // the error. The increment still runs after the failing pass, leaving i equal to the number of
  // attempts.
  for (; i <= 300 && error == 0; ++i) {
    error = run_error("A$(" + std::to_string(i) + ")=STRING$(255,65)");
  }
  EXPECT_EQ(error, 14);
  EXPECT_GT(i, 200);
  EXPECT_EQ(show("LEFT$(A$(0),3)"), "AAA");  // the strings made before are intact
}

// The collector as first designed: find the live string with the highest address below the
// boundary, move it up against the boundary, repeat. The result the real one must match.
void reference_collect(Interp& in, std::vector<uint8_t>& ws, const std::vector<uint16_t>& descs) {
  auto desc_len = [&](uint16_t d) { return ws[d]; };
  // A descriptor is three bytes: the length, then the address with its low byte first.
  auto desc_addr = [&](uint16_t d) { return static_cast<uint16_t>(ws[d + 1] | ws[d + 2] << 8); };
  uint32_t boundary = in.StringTop;
  for (;;) {
    int best = -1;
    for (size_t i = 0; i < descs.size(); ++i) {
      uint16_t d = descs[i];
      // Skips empty strings, strings outside string space such as program literals, and strings
      // above the boundary, which are already placed.
      if (desc_len(d) == 0 || desc_addr(d) <= in.ArrayEnd || desc_addr(d) > boundary) continue;
      // The strict comparison lets the descriptor scanned first win when two name the same
      // address. The real collector must make the same choice for the descriptors to agree.
      if (best < 0 || desc_addr(d) > desc_addr(descs[best])) best = static_cast<int>(i);
    }
    if (best < 0) break;
    uint16_t d = descs[best];
    // The string ends on the boundary byte itself: with boundary 0xFF00 and length 5 it fills
    // 0xFEFC to 0xFF00, and the next boundary is 0xFEFB.
    uint16_t dest = static_cast<uint16_t>(boundary - desc_len(d) + 1);
    // A string that moves up by less than its length overlaps its old place, so memcpy would not
    // do.
    std::memmove(ws.data() + dest, ws.data() + desc_addr(d), desc_len(d));
    ws[d + 1] = static_cast<uint8_t>(dest);
    ws[d + 2] = static_cast<uint8_t>(dest >> 8);
    boundary = dest - 1u;
  }
  in.StringFree = static_cast<uint16_t>(boundary);
}

// Collects, and expects the string space, the free pointer and every descriptor exactly as the
// designed collector leaves them.
void collect_as_designed(Interp& in) {
  std::vector<uint16_t> descs;
  for_each_string_variable(in, [&](uint16_t d) { descs.push_back(d); });
  // The model works on a copy of the whole 64K block, so both collectors start from the same
  // bytes.
  std::vector<uint8_t> model(in.ws.data(), in.ws.data() + 0x10000);
  const uint16_t free_before = in.StringFree;
  reference_collect(in, model, descs);
  const uint16_t model_free = in.StringFree;
  // reference_collect stores its result in the interpreter's own StringFree, so the old value must
  // be back before the real collector runs.
  in.StringFree = free_before;
  string_collect(in);
  EXPECT_EQ(in.StringFree, model_free);
  // Both ends are shifted by one because the strings occupy StringFree + 1 up to and including
  // StringTop.
  EXPECT_TRUE(std::equal(model.begin() + in.StringFree + 1, model.begin() + in.StringTop + 1,
                         in.ws.data() + in.StringFree + 1));
  for (uint16_t d : descs) EXPECT_EQ(in.ws.word(d + 1), model[d + 1] | model[d + 2] << 8) << d;
}

TEST_F(StringsTest, CollectionKeepsEveryLiveStringUnderHeavyChurn) {
  const int kSlots = 2000, kStrings = 30000;
  run("DIM S$(" + std::to_string(kSlots - 1) + ")");
  run("T$=\"KEPT\":U$=STRING$(7,85)");
  // Taken after T$ and U$ exist, because a new simple variable moves the arrays and would leave
  // this address stale.
  const uint16_t first = var_address("S$(0)");
  std::vector<std::string> expected(kSlots);
  int collections = 0;
  uint32_t seed = 12345;
  for (int i = 0; i < kStrings; ++i) {
    // The constant start seed makes each run identical. The unsigned product wraps, and the shifts
    // below avoid the low bits, which repeat quickly in such a generator.
    seed = seed * 1103515245u + 12345u;
    const int k = static_cast<int>((seed >> 8) % kSlots);
    std::string text =
        std::to_string(i) + std::string((seed >> 20) % 40, static_cast<char>('a' + i % 26));
    const uint16_t free_before = in.StringFree;
    uint16_t t = string_from_bytes(in, reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<uint16_t>(text.size()));
    // Without a collection StringFree falls by exactly the text's size, making both sides equal. A
    // larger sum means that space was reclaimed during the allocation.
    if (in.StringFree + text.size() > free_before) ++collections;
    // Descriptors are 3 bytes apart, so slot k lies at first + 3 * k. The assignment also releases
    // the temporary, without which the slots would run out during the loop.
    assign_var(in, VarRef{static_cast<uint16_t>(first + 3 * k), ValueType::String},
               string_value(t));
    expected[k] = text;
  }
  EXPECT_GE(collections, 3);
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
  for (int k = 0; k < kSlots; ++k) {
    ASSERT_EQ(text_of(static_cast<uint16_t>(first + 3 * k)), expected[k]) << k;
  }
  EXPECT_EQ(show("T$+U$"), "KEPTUUUUUUU");

  // The final layout is exactly the designed collector's.
  collect_as_designed(in);

  // Nothing but the live strings is kept.
  size_t live = 11;  // T$ and U$
  for (const std::string& s : expected) live += s.size();
  EXPECT_EQ(used(), live);
}

// The collector takes the live strings in address order whatever order the descriptors are
// scanned in: already in order, a few runs in order, many, and two descriptors naming one
// string (the one scanned first is placed; the other keeps its old address).
TEST_F(StringsTest, CollectionMatchesTheDesignedOneForEveryScanOrder) {
  constexpr int kSlots = 60;
  // order(k): the string (by allocation, 0 the highest address) that slot k names.
  struct Order {
    const char* name;
    std::function<int(int)> order;
  };
  // The factor 37 shares no divisor with 60, so the shuffle names each string once. The shared
  // cases break this on purpose: in the shuffled one, slot 50 would name string 1 but names string
  // 2, as slot 3 does, so string 1 becomes garbage.
  const Order orders[] = {
      {"in order", [](int k) { return k; }},
      {"reversed", [](int k) { return kSlots - 1 - k; }},
      {"two interleaved runs", [](int k) { return k < kSlots / 2 ? 2 * k : 2 * (k - 30) + 1; }},
      {"four runs", [](int k) { return (k % 15) * 4 + k / 15; }},
      {"five runs", [](int k) { return (k % 12) * 5 + k / 12; }},
      {"a run of one in front", [](int k) { return k == 0 ? kSlots - 1 : k - 1; }},
      {"shuffled", [](int k) { return (k * 37 + 11) % kSlots; }},
      {"shuffled, shared", [](int k) { return k == 50 ? 2 : (k * 37 + 11) % kSlots; }},
      {"shared within a run", [](int k) { return k == 7 ? 6 : k; }},
      {"shared across runs",
       [](int k) { return k < 30 ? 2 * k : (k == 45 ? 20 : 2 * (k - 30) + 1); }},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    in.StringFree = in.StringTop;
    // Empties the variable and array areas as well, so that each order can dimension S$ again at
    // the same place.
    in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = kProgramStart + 2;
    run("DIM S$(" + std::to_string(kSlots - 1) + ")");
    const uint16_t first = var_address("S$(0)");
    std::vector<StringDesc> made;
    for (int i = 0; i < kSlots; ++i) {
      // Two unowned bytes before every third string leave gaps, so the collector has to move
      // strings instead of finding them already packed.
      if (i % 3 == 0) string_alloc(in, 2);  // garbage between them
      std::string text = std::to_string(i) + std::string(i % 5, 'x');
      uint16_t t = string_from_bytes(in, reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<uint16_t>(text.size()));
      made.push_back(string_at(in, t));
      in.ws.set_byte(string_at(in, t).addr + static_cast<uint16_t>(text.size()) - 1u, 'E');
      string_free_temp(in, t);
      // Freeing the temporary hands back the lowest string's bytes, so StringFree is lowered
      // again. The slot is free for the next pass, while the bytes stay allocated for the
      // descriptor kept in made.
      in.StringFree = static_cast<uint16_t>(in.StringFree - text.size());  // keep the bytes
    }
    // Descriptors are written directly because an ordinary assignment would copy the string,
    // losing both the chosen order and the sharing.
    for (int k = 0; k < kSlots; ++k)
      write_desc(in, static_cast<uint16_t>(first + 3 * k), made[o.order(k)]);
    collect_as_designed(in);
  }
}

TEST_F(StringsTest, CollectionAfterConcatenationLoopMatchesAFreshStart) {
  run("A$=\"\":B$=\"KEEP\"+\"ME\"");
  for (int i = 0; i < 3000; ++i) {
    run("A$=A$+\"XY\"");
    // Each round adds 2 characters, so A$ reaches at most 10 + 200 = 210 before it is cut, below
    // the 255 limit. The last round, 2999, also cuts, so A$ ends with 10 characters.
    if (i % 100 == 99) run("A$=LEFT$(A$,10)");
  }
  const std::string a = show("A$");
  const std::string fre = show("FRE(\"\")");
  EXPECT_EQ(in.values.TempNext, vfixed::kTempSlots);
  // A fresh start with the same live strings.
  in.StringFree = in.StringTop;
  // Drops the old variables, so the next line creates A$ and B$ again in the same order. ArrayEnd
  // must end up where it was for the two FRE values to be comparable.
  in.ArrayStart = in.ArrayEnd = in.SimpleVarStart;
  run("A$=\"" + a + "\":B$=\"KEEPME\"");
  EXPECT_EQ(show("FRE(\"\")"), fre);
}

// A literal runs to its terminator, the second terminator, a 0 byte or the end of the block;
// 256 characters or more is error 15 wherever it ends.
TEST_F(StringsTest, LiteralEndsAndLength) {
  struct LiteralCase {
    size_t chars;         // bytes before the end
    uint8_t end;          // the byte that ends it (none when the block ends first)
    uint8_t terminator2;  // a second terminator given
    int error;
  };
  const LiteralCase cases[] = {
      {0, '"', 0, 0}, {5, '"', 0, 0},    {5, 0, 0, 0},    {5, ':', ':', 0}, {255, '"', 0, 0},
      {255, 0, 0, 0}, {256, '"', 0, 15}, {300, 0, 0, 15}, {9, ',', 0, 0},  // a comma is text when
                                                                           // it is not a terminator
  };
  for (const LiteralCase& c : cases) {
    const uint16_t at = 0x8000;
    in.ws.fill(at, 'x', static_cast<uint32_t>(c.chars));
    in.ws.set_byte(static_cast<uint16_t>(at + c.chars), c.end);
    in.ws.set_byte(static_cast<uint16_t>(at + c.chars + 1), '"');
    // The quote written after the end byte stops the comma case: the comma counts as text, so 9
    // characters become 10.
    const size_t expected = c.end == ',' ? c.chars + 1 : c.chars;
    uint16_t desc = 0;
    int error = error_of([&] { desc = string_literal(in, at, '"', c.terminator2); });
    EXPECT_EQ(error, c.error) << c.chars;
    if (error != 0) continue;
    EXPECT_EQ(string_at(in, desc).len, expected) << c.chars;
    // The descriptor points at the literal where it stands. Copying is left to the assignment.
    EXPECT_EQ(string_at(in, desc).addr, at);
    string_free_temp(in, desc);
  }
  // At the end of the block with no terminator: the bytes up to the end.
  in.ws.fill(0xFFF8, 'y', 8);
  // 0xFFF8 to 0xFFFF are the last 8 bytes of the block, so the scan must stop there and not wrap
  // round to address 0.
  uint16_t desc = string_literal(in, 0xFFF8, '"');
  EXPECT_EQ(string_at(in, desc).len, 8);
  string_free_temp(in, desc);
}

TEST_F(StringsTest, ComparisonIsByUnsignedCode) {
  EXPECT_EQ(string_compare(in, {0, 0}, {0, 0}), 0);
  // As a signed char 0xE0 would be -32 and sort below 0x41. Unsigned it is 224, so the first
  // string is the greater.
  const uint8_t hi[] = {0xE0}, lo[] = {0x41};
  uint16_t a = string_from_bytes(in, hi, 1), b = string_from_bytes(in, lo, 1);
  EXPECT_EQ(string_compare(in, string_at(in, a), string_at(in, b)), 1);
}

}  // namespace
}  // namespace tarvic::test
