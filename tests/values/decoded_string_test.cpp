// The decoded forms of string expressions and string assignments against the text: every
// program runs with the forms and with --no-decode and must write the same bytes. Each ends
// with a checksum of the whole Workspace (string space, descriptors, temporaries, the bytes the
// subscripts left on the machine stack) and FRE, so that string space must end byte for byte
// as the text leaves it, collections in mid-expression included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

// Pass 0 of run_both fills decoded and pass 1 fills text.
struct BothRuns {
  ProcessResult decoded, text;
};

// Feeds the same typed input to two separate processes, so that no state passes from one run to
// the other. The process id and the pass number in the directory name keep test processes running
// side by side, and the two passes, out of each other's files.
BothRuns run_both(const std::string& input) {
  BothRuns r;
  for (int pass = 0; pass < 2; ++pass) {
    fs::path dir =
        fs::temp_directory_path() /
        ("tarvic-decoded-string-" + std::to_string(::getpid()) + "-" + std::to_string(pass));
    // A directory left by an earlier process with the same id would otherwise bring its files into
    // this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> argv{tarvic_binary()};
    // This switch is the one intended difference between the runs, so a difference in output
    // points to the decoded forms.
    if (pass == 1) argv.push_back("--no-decode");
    (pass == 0 ? r.decoded : r.text) = run_process(argv, input, 60, dir.string());
    fs::remove_all(dir);
  }
  return r;
}

// GOSUB 9000 prints FRE and a checksum of every Workspace byte.
constexpr const char* kChecksum =
    "9000 CK#=0: CP!=0: FOR CP!=0 TO 65535: CK#=CK#+PEEK(CP!)*(1+CP!-INT(CP!/8)*8): NEXT\n"
    "9010 PRINT \"sum\";CK#;FRE(0): RETURN\n";

struct Case {
  // Also becomes part of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  const char* program;  // typed lines: the program, RUN and what follows
};

constexpr Case kCases[] = {
    {"FunctionsAndConcatenation",
     "10 DIM A$(20), W$(3,3): B$=\"HELLO\": C$=\" WORLD\"\n"
     "20 FOR I=1 TO 20: A$(I)=RIGHT$(A$(I-1)+CHR$(64+I),7): NEXT\n"
     "30 D$=MID$(B$+C$,3,5)+LEFT$(C$,3)+MID$(A$(9),2)+MID$(\"XYZ\",4)+MID$(B$,2,0)\n"
     "40 E$=STR$(3.5)+STR$(-2)+SPACE$(3)+STRING$(3,\"*\")+STRING$(2,65)+HEX$(255)+OCT$(8)\n"
     "50 W$(1,2)=B$+\"!\": W$(2,1)=W$(1,2)+W$(2,2): N=LEN(D$): K=ASC(E$): V=VAL(\" 12.5E1\")\n"
     "60 P=INSTR(D$,\"LO\"): Q=INSTR(2,B$+C$,\"O\"): R=INSTR(B$,\"\"): T=INSTR(9,B$,\"L\")\n"
     "70 PRINT D$;\"|\";E$;\"|\";W$(2,1);N;K;V;P;Q;R;T\n"
     "80 IF B$+C$=\"HELLO WORLD\" THEN PRINT \"eq\";\n"
     "90 IF MID$(B$,2,1)<\"F\" THEN PRINT \"lt\"; ELSE PRINT \"ge\";\n"
     "100 X=B$>C$: Y=B$<=B$: Z=(A$(3)<>A$(4)): PRINT X;Y;Z\n"
     "110 F$=UNSET$+B$: G$=(B$): PRINT F$;G$;A$(20)\n"
     "120 FOR I=1 TO 3: L$=CHR$(65+(I+N) MOD 26)+STRING$(I,B$)+SPACE$(I*2): PRINT L$;\"/\";: NEXT\n"
     "130 GOSUB 9000: END\n"
     "RUN\n"},
    {"CollectionsMidExpression",
     // string space nearly full: the allocations in the expressions collect
     "10 DIM A$(60), F$(240): FOR I=0 TO 60: A$(I)=STRING$(20,48+I MOD 10): NEXT\n"
     "20 I=0: WHILE FRE(0)>1500: F$(I)=STRING$(250,33+I MOD 90): I=I+1: WEND: PRINT FRE(0)\n"
     "30 FOR K=1 TO 300\n"
     "40 B$=LEFT$(A$(K MOD 61),5)+MID$(A$((K+1) MOD 61),3,4)+CHR$(65+K MOD 26)+RIGHT$(B$,6)\n"
     "50 A$(K MOD 61)=RIGHT$(A$(K MOD 61)+B$,20)\n"
     "60 NEXT\n70 PRINT B$; A$(7); FRE(0)\n80 GOSUB 9000: END\n"
     "RUN\n"},
    {"ErrorsTrappedAndResumed",
     "10 ON ERROR GOTO 500: DIM A$(5): B$=STRING$(200,\"X\")\n"
     "20 C$=B$+B$: PRINT \"a\";LEN(C$)\n"
     "30 C$=MID$(B$,0): PRINT \"b\"\n"
     "40 C$=CHR$(256)+\"Q\": PRINT \"c\"\n"
     "50 C$=LEFT$(B$,-1): PRINT \"d\"\n"
     "60 C$=STRING$(3,\"\"): PRINT \"e\"\n"
     "70 K=ASC(\"\"): PRINT \"f\"\n"
     "80 C$=A$(6)+\"Z\": PRINT \"g\"\n"
     "90 C$=A$(-1): PRINT \"h\"\n"
     "100 C$=LEFT$(B$,\"3\"): PRINT \"i\"\n"
     "110 "
     "C$=\"1\"+(\"2\"+(\"3\"+(\"4\"+(\"5\"+(\"6\"+(\"7\"+(\"8\"+(\"9\"+(\"A\"+(\"B\"+\"C\")))))))))"
     ")\n"
     "120 C$=LEFT$(B$,1E+38*10)+\"W\": PRINT \"j\"\n"
     "130 C$=STR$(1E+38*10)+CHR$(65): PRINT C$\n"
     "140 C$=RIGHT$(B$,2)+MID$(B$,1,D): PRINT \"k\";C$\n"
     "150 C$=INSTR(0,B$,\"X\"): PRINT \"l\"\n"
     "160 X=B$<5\n"
     "170 GOSUB 9000: END\n"
     "500 PRINT \"err\";ERR;\"line\";ERL: D=1: IF ERL=140 THEN RESUME\n"
     "510 RESUME NEXT\n"
     "RUN\n"},
    {"OutOfStringSpace",
     "10 ON ERROR GOTO 100: DIM A$(10), F$(240)\n"
     "15 J=0: WHILE FRE(0)>700: F$(J)=STRING$(250,33+J MOD 90): J=J+1: WEND: PRINT FRE(0)\n"
     "20 FOR I=0 TO 10: A$(I)=STRING$(50,65+I): NEXT\n"
     "30 B$=A$(1)+A$(2)+A$(3)+A$(4): PRINT K\n"
     "40 PRINT LEN(B$); FRE(0): GOSUB 9000: END\n"
     "100 PRINT \"err\";ERR;ERL;FRE(0): F$(K)=\"\": K=K+1: RESUME\n"
     "RUN\n"},
    // With standard input redirected, the first error reported ends the run.
    {"SubscriptErrorReported", "10 DIM A$(3): I=4\n20 B$=A$(I)+\"X\"\nRUN\n"},
    {"IllegalCallReported", "10 B$=\"ABC\": C$=MID$(B$,0)\nRUN\n"},
    {"OptionBaseReported", "10 OPTION BASE 1: DIM A$(3): A$(0)=\"X\"\nRUN\n"},
    // The same errors where each LET runs from its statement form (the second pass on).
    {"ErrorsTrappedInLoops",
     "10 ON ERROR GOTO 500: B$=STRING$(200,\"X\"): FOR I=1 TO 3\n20 C$=B$+B$\n"
     "30 D$=MID$(B$,I-1,2): E$=LEFT$(B$,I)+C$+D$\n40 NEXT: PRINT LEN(C$);D$;E$: GOSUB 9000: END\n"
     "500 PRINT \"err\";ERR;ERL: RESUME NEXT\nRUN\n"},
    {"TypesChangeWhileRunning",
     "10 ON ERROR GOTO 100: DEFSTR S-T: FOR K=1 TO 4\n"
     "20 S=\"X\"+S: T=LEFT$(S,K): PRINT S;T;LEN(S)\n"
     "30 IF K=2 THEN DEFINT S\n40 IF K=3 THEN DEFSTR S\n50 NEXT: GOSUB 9000: END\n"
     "100 PRINT \"err\";ERR;ERL: RESUME NEXT\n"
     "RUN\n"},
    {"VariablesCreatedLater",
     "10 FOR I=1 TO 3\n20 C$=A$+B$(2)+\"-\": PRINT C$;\n30 IF I=1 THEN A$=\"a\": B$(2)=\"b\"\n"
     "40 IF I=2 THEN Z$=\"z\": ERASE B$: DIM B$(2): B$(2)=\"c\"\n50 NEXT: GOSUB 9000: END\n"
     "RUN\n"},
    {"EditsBetweenRuns",
     "10 A$=\"ONE\": B$=A$+\"-\"+MID$(A$,2)\n20 PRINT B$\n30 GOSUB 9000: END\nRUN\n10 A$=\"TWO\": "
     "B$=A$+\"+\"+LEFT$(A$,2)\n"
     "RUN\nRENUM 100\nRUN\nLIST\n"},
    {"StackRunsOut",
     "10 N=N+1: A$=(((((\"A\"+B$)+\"C\")+\"D\")+\"E\")+LEFT$(B$,N)): GOSUB 10\nRUN\n"},
    {"StackRunsOutInSubscripts",
     "CLEAR ,,400\n10 N=N+1: A$(N MOD 3)=MID$(((B$+\"Q\")),(N MOD 2)+1): GOSUB 10\nRUN\n"},
    {"StopContAndTrace",
     "10 K=K+1: A$=A$+CHR$(64+K)\n30 IF K<5 THEN 10\n40 PRINT A$: GOSUB 9000: END\n"
     "TRON\nRUN\nTROFF\n"},
    {"ParametersAndLiterals",
     "10 DEF FNA$(X$)=X$+LEFT$(X$,1): B$=\"QR\"\n20 C$=FNA$(B$+\"S\")+FNA$(\"T\")\n"
     "30 D$=\"LIT\": MID$(D$,2,1)=\"x\": E$=D$+\"!\": PRINT C$;D$;E$\n"
     "50 GOSUB 9000: END\n"
     "RUN\nLIST 30\n"},
    {"SoftOverflowInArguments",
     "10 A$=STR$(1E+38*10)+CHR$(65)+STR$(2^200): PRINT A$\n"
     "20 B$=MID$(\"ABCDEF\",LOG(EXP(1)*1E+38*10)/40)+SPACE$(1/0*0+2): PRINT B$\n"
     "30 GOSUB 9000: END\n"
     "RUN\n"},
    {"ConditionsAndPrint",
     "10 W$=\"THE QUICK BROWN FOX\": N=0\n20 FOR I=1 TO LEN(W$)\n"
     "30 IF MID$(W$,I,1)=\" \" THEN N=N+1: PRINT LEFT$(W$,I-1);\"|\";\n"
     "40 IF MID$(W$,I,1)>=\"Q\" THEN PRINT MID$(W$,I,1);\n"
     "50 NEXT: PRINT N; INSTR(W$,\"FOX\"); ASC(RIGHT$(W$,1)); VAL(STR$(N)+\"5\")\n"
     "60 GOSUB 9000: END\n"
     "RUN\n"},
};

// The parameterised tests are registered as Table/DecodedStrings, so the plain tests below can use
// the same suite name without a clash.
class DecodedStrings : public ::testing::TestWithParam<Case> {};

TEST_P(DecodedStrings, SameOutputAsTheText) {
  BothRuns r = run_both(std::string(GetParam().program).insert(0, kChecksum));
  // A run that was cut off has partial output, so these checks stop the test before the
  // comparisons add misleading differences.
  ASSERT_FALSE(r.decoded.timed_out);
  ASSERT_FALSE(r.text.timed_out);
  EXPECT_EQ(r.decoded.status, r.text.status);
  EXPECT_EQ(r.decoded.out, r.text.out);
  EXPECT_EQ(r.decoded.err, r.text.err);
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedStrings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The programs run as they stand, without the checksum lines, so only what they print is compared.
// RUN is added directly after the text, so the source has to end with a line break.
TEST(DecodedStrings, BenchPrograms) {
  const fs::path dir = fs::path(source_dir()) / "bench" / "programs";
  for (const char* name : {"strings", "midbuild", "gc30000"}) {
    SCOPED_TRACE(name);
    std::ifstream f(dir / (std::string(name) + ".bas"));
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    BothRuns r = run_both(text + "RUN\n");
    EXPECT_EQ(r.decoded.out, r.text.out);
  }
}

// Random string expressions: a program of generated assignments, each printed, run with the forms
// and with --no-decode. The grammar covers every form (and some it declines), with subscripts,
// counts and codes that are sometimes out of range, so that errors come from every operation.
TEST(DecodedStrings, GeneratedExpressions) {
  // A fixed seed makes a failure repeatable with the same build. The operands of + that call the
  // generators may be evaluated in either order, so another compiler can produce a different
  // program; the comparison still holds, since both runs get the same text.
  std::mt19937 rng(1234);
  // Plain modulo gives 0 to n - 1 in the same way on every standard library, which
  // uniform_int_distribution does not promise.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // The two generators call each other and themselves, so both variables must exist before either
  // lambda captures them by reference.
  std::function<std::string(int)> str_expr, num_expr;
  num_expr = [&](int depth) -> std::string {
    // Beyond depth 2 only the first three cases, which do not recurse, can be chosen. Each nested
    // call adds 1 to depth, and this is what ends the recursion.
    switch (depth > 2 ? pick(3) : pick(7)) {
      case 0:
        return std::to_string(pick(12));
      case 1:
        return "I";
      case 2:
        return "K%";
      case 3:
        return "LEN(" + str_expr(depth + 1) + ")";
      case 4:
        return "(I+" + std::to_string(pick(5)) + ") MOD 7";
      case 5:
        // The added "A" keeps ASC from failing on an empty string. An empty operand gives 65 - 60
        // = 5, while a leading space gives 32 - 60 = -28, a negative count or subscript for the
        // caller.
        return "ASC(" + str_expr(depth + 1) + "+\"A\")-60";
      default:
        return "INSTR(" + str_expr(depth + 1) + ",\"B\")";
    }
  };
  str_expr = [&](int depth) -> std::string {
    // Beyond depth 3 the choice narrows to the first four cases. W$ still asks for a number there,
    // but at a depth where num_expr returns a leaf, so the expression stays finite.
    switch (depth > 3 ? pick(4) : pick(14)) {
      case 0:
        return "A$";
      case 1:
        // One to four copies of a single letter from A to D, so that the search for "B" in
        // num_expr both finds and misses.
        return "\"" + std::string(1 + pick(4), static_cast<char>('A' + pick(4))) + "\"";
      case 2:
        // The subscript is not kept within 0 to 12, so some reads fail inside a larger expression,
        // with temporaries already made.
        return "W$(" + num_expr(depth + 1) + ")";
      case 3:
        // Z$ is also the usual target, so results feed into later lines and into the next pass of
        // the loop.
        return "Z$";
      case 4:
        return "LEFT$(" + str_expr(depth + 1) + "," + num_expr(depth + 1) + ")";
      case 5:
        return "RIGHT$(" + str_expr(depth + 1) + "," + num_expr(depth + 1) + ")";
      case 6:
        return "MID$(" + str_expr(depth + 1) + "," + num_expr(depth + 1) +
               (pick(2) ? "," + num_expr(depth + 1) : std::string()) + ")";
      case 7:
        return "CHR$(65+" + num_expr(depth + 1) + ")";
      case 8:
        return str_expr(depth + 1) + "+" + str_expr(depth + 1);
      case 9:
        return "(" + str_expr(depth + 1) + ")";
      case 10:
        return "STR$(" + num_expr(depth + 1) + ")";
      // The second argument is either a string or a character code, which covers both forms of the
      // function.
      case 11:
        return "STRING$(" + num_expr(depth + 1) + "," + (pick(2) ? str_expr(depth + 1) : "66") +
               ")";
      case 12:
        return "SPACE$(" + num_expr(depth + 1) + ")";
      default:
        return "HEX$(" + num_expr(depth + 1) + ")+OCT$(" + num_expr(depth + 1) + ")";
    }
  };
  std::string program =
      "10 ON ERROR GOTO 8000: DIM W$(12): A$=\"HELLO\": K%=3\n"
      "20 FOR I=0 TO 12: W$(I)=CHR$(65+I)+STRING$(I,97+I): NEXT\n"
      "30 FOR I=1 TO 3\n";
  int line = 40;
  for (int n = 0; n < 150; ++n, line += 10) {
    // Expressions over 150 characters are drawn again to keep the typed lines short. The limit is
    // applied before a comparison is added, so a line can still come out longer.
    std::string e = str_expr(0);
    while (e.size() > 150) e = str_expr(0);
    // About one line in four becomes a comparison, whose result is a number and not a string.
    if (pick(4) == 0) e = e + (pick(2) ? "=" : "<") + str_expr(1);
    // These subscripts stay within the array, so a failure comes from the expression and not from
    // the target.
    std::string target = pick(3) == 0 ? "W$(" + std::to_string(pick(13)) + ")" : "Z$";
    // The generators themselves produce neither sign, so finding one means a comparison was added.
    // Its result needs the numeric R, as a string target would only give a type mismatch.
    if (e.find('=') != std::string::npos || e.find('<') != std::string::npos) target = "R";
    // After a trapped error RESUME NEXT goes on at this PRINT, which then shows the value the
    // target had before. A target changed by a failed assignment would therefore show up.
    program += std::to_string(line) + " " + target + "=" + e + ": PRINT " + target + "\n";
  }
  program += std::to_string(line) +
             " NEXT: GOSUB 9000: END\n"
             "8000 PRINT \"err\";ERR;ERL: RESUME NEXT\nRUN\n";
  BothRuns r = run_both(std::string(kChecksum) + program);
  EXPECT_EQ(r.decoded.status, r.text.status);
  EXPECT_EQ(r.decoded.out, r.text.out);
  EXPECT_EQ(r.decoded.err, r.text.err);
}

}  // namespace
}  // namespace tarvic::test
