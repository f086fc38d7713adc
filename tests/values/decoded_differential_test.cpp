// The decoded forms of expressions and assignments against the text: every program here runs
// twice, with the forms and with --no-decode, and must write the same bytes. The table holds
// programs that stop mid-expression with errors (trapped, resumed, reported), soft overflow
// messages, type changes while the program runs, writes into the running program's text,
// edits between runs, and a program chained from another; the bench programs and the
// acceptance corpus (when ../shared is present) run as they stand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

struct BothRuns {
  ProcessResult decoded, text;
};

// Runs tarvic with `args` twice in fresh directories holding `files`.
BothRuns run_both(const std::vector<std::string>& args, const std::string& input,
                  const std::vector<std::pair<std::string, std::string>>& files = {}) {
  BothRuns r;
  for (int pass = 0; pass < 2; ++pass) {
    fs::path dir = fs::temp_directory_path() /
                   ("tarvic-decoded-" + std::to_string(::getpid()) + "-" + std::to_string(pass));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
    std::vector<std::string> argv{tarvic_binary()};
    if (pass == 1) argv.push_back("--no-decode");
    argv.insert(argv.end(), args.begin(), args.end());
    (pass == 0 ? r.decoded : r.text) = run_process(argv, input, 60, dir.string());
    fs::remove_all(dir);
  }
  return r;
}

void expect_same(const BothRuns& r) {
  ASSERT_FALSE(r.decoded.timed_out);
  ASSERT_FALSE(r.text.timed_out);
  EXPECT_EQ(r.decoded.status, r.text.status);
  EXPECT_EQ(r.decoded.out, r.text.out);
  EXPECT_EQ(r.decoded.err, r.text.err);
}

struct Case {
  const char* name;
  const char* input;  // typed lines: the program, RUN and what follows
};

constexpr Case kCases[] = {
    {"TrappedErrorsMidExpression",
     "10 ON ERROR GOTO 200\n20 DIM A(5): I=7: OPTION BASE 0\n30 X=3+A(I)*2: PRINT \"a\";X\n"
     "40 Y%=40000*2+1: PRINT \"y\";Y%\n50 Z=1/0: PRINT \"z\";Z\n60 W=SQR(-1)+1: PRINT \"w\"\n"
     "70 V%=A(2)+70000: PRINT \"v\"\n80 U=LOG(0)*2: PRINT \"u\"\n90 T=A(-1)+1\n"
     "100 S=A(1,2)*3\n110 R%=-32768%-1: PRINT R%\n120 Q=NOT 40000\n130 P=40000 AND 1\n"
     "140 O=5 MOD 0\n150 N=2^1000: PRINT \"n\";N\n160 M%=1D300\n170 PRINT \"done\": END\n"
     "200 PRINT \"err\";ERR;\"line\";ERL: RESUME NEXT\nRUN\n"},
    {"ResumeRetriesTheStatement",
     "10 ON ERROR GOTO 100\n20 D=0\n30 X=10/D+K: PRINT X\n40 END\n"
     "100 PRINT \"E\";ERR;ERL: D=2: K=1: RESUME\nRUN\n"},
    {"SoftOverflowMessages",
     "10 X=1E+38*10: PRINT X\n20 Y=1/0: PRINT Y\n30 Z=2^200+1: PRINT Z\n"
     "40 A=EXP(100)*EXP(100): PRINT A\n50 B%=0: C=-1/B%: PRINT C\n60 D#=1D+300: E!=D#: PRINT E!\n"
     "70 F=SIN(1E+38*1E+38)\n80 G=10^40: H=G*G: PRINT H\n90 I=-(1E+38*10)\nRUN\n"},
    {"ErrorsReported",
     "10 DIM A(3)\n20 K=K+1\n30 X=A(K)*2+K\n40 GOTO 20\nRUN\nPRINT K;X\n"
     "10 X=1:Y=2:Z=X+Y*Q(12)\nRUN\nPRINT Z\n"
     "10 A%=32767: B%=A%+1\nRUN\nPRINT A%;B%\n"},
    {"TypesChangeWhileRunning",
     "10 FOR I=1 TO 4\n20 A=7/2: B=A*3+I: PRINT A;B;\n30 IF I=1 THEN DEFINT A-B\n"
     "40 IF I=2 THEN DEFDBL A\n50 IF I=3 THEN DEFSNG A-B\n60 NEXT\n70 DEFSTR C: C=1\nRUN\n"},
    {"IntegerProgram",
     "10 DEFINT A-Z\n20 DIM F(20)\n30 FOR I=0 TO 20: F(I)=I*I-3: NEXT\n"
     "40 S=0: FOR I=0 TO 20: S=S+F(I)\\3+F(20-I) MOD 7: NEXT\n50 PRINT S, 7\\2, -7 MOD 3\n"
     "60 K=32000: L=K+K: PRINT L\n70 M=-K-K\nRUN\n"},
    {"OperatorsAndFunctions",
     "10 A=3: B=4: C#=1/3#\n20 PRINT (A<B) AND (B>A), NOT A, A XOR B, A EQV B, A IMP B\n"
     "30 PRINT -A^2, 2^-1, A^B^2, (A+B)*(A-B)/7\n40 PRINT SGN(-A), INT(-3.5), ABS(-A), FIX(-3.5)\n"
     "50 PRINT CINT(2.5), CSNG(C#), CDBL(A)/3, C#*3\n60 PRINT SQR(B), SIN(A), COS(A), TAN(A), "
     "ATN(A)\n"
     "70 PRINT LOG(B), EXP(A), A>=B, A<>B, A=<B, A><B\n80 PRINT A 5; B-1 6; 7+A\n"
     "90 X=&H7FFF+&O17+1: PRINT X\n100 Y=((((((A+1)*2)+3)*4)+5)*6): PRINT Y\nRUN\n"},
    {"ArraysAndBases",
     "10 DIM A(10), B%(3,4), C#(2)\n20 FOR I=0 TO 10: A(I)=I/3: NEXT\n"
     "30 FOR I=0 TO 3: FOR J=0 TO 4: B%(I,J)=I*10+J: NEXT J, I\n"
     "40 PRINT A(3)+A(10-1)*B%(2,3)-B%(3,4)\n50 C#(1)=A(2)*3: PRINT C#(1)\n"
     "60 X=Q(4)+1: PRINT X, Q(4)\n70 ERASE A: DIM A(2): A(1)=5: PRINT A(1)+1\nRUN\n"
     "10 OPTION BASE 1\n20 DIM A(3): A(1)=2\n30 PRINT A(1)+A(3)\n40 PRINT A(0)\nRUN\n"},
    {"UserFunctions",
     "10 DEF FNA(K)=K*2+B: B=1: K=10\n20 FOR I=1 TO 3: PRINT FNA(I)+K+1;: NEXT\n"
     "30 DEF FNB(X)=X+FNA(X)*2: PRINT FNB(2)+1\nRUN\n"},
    {"VariablesCreatedLater",
     "10 FOR I=1 TO 3\n20 PRINT X+1; Y(2)+1;\n30 IF I=1 THEN X=5: Y(2)=7\n"
     "40 IF I=2 THEN Z=1: AB=2: ERASE Y\n50 NEXT\nRUN\n"},
    {"PokeIntoTheRunningProgram",
     "10 FOR I=1 TO 3\n20 X=12345+I: PRINT X\n30 IF I=1 THEN GOSUB 100\n40 NEXT: END\n"
     "100 FOR P=0 TO 65000\n110 IF PEEK(P)=28 THEN IF PEEK(P+1)=57 THEN IF PEEK(P+2)=48 THEN POKE "
     "P+1,58: RETURN\n120 NEXT: RETURN\nRUN\nLIST 20\n"},
    {"PokeInALoop",  // every POKE starts a new program generation
     "10 P=0: J=0: DIM S(3), B%(40): P=VARPTR(B%(0))\n"
     "20 FOR J=1 TO 30: POKE P+J, J*2: S(J MOD 4)=S(J MOD 4)+PEEK(P+J)/2\n"
     "30 NEXT J: PRINT S(0); S(1); S(2); S(3); B%(3)\nRUN\n"},
    {"EditsBetweenRuns",
     "10 K=0\n20 K=K+1: A=K*2\n30 IF K<5 THEN 20\n40 PRINT K;A\nRUN\n20 K=K+2: A=K*3\nRUN\n"
     "RENUM 100,100,5\nRUN\nLIST\n25 B=A+1: PRINT B\nRUN\n"},
    {"StopAndCont",
     "10 K=K+1: A=K/2*3+4-5\n20 IF K=5 THEN STOP\n30 IF K<8 THEN 10\n40 PRINT K;A\n"
     "RUN\nPRINT K;A\nK=100\nCONT\n"},
    {"TraceOn", "10 K=K+1: A=K*2\n20 IF K<3 THEN 10\n30 PRINT A\nTRON\nRUN\nTROFF\n"},
    {"OutOfMemoryAtTheSameDepth",
     "10 N=N+1: X=((((((N+1)*2)+3)*4)+5)*6): GOSUB 10\nRUN\nPRINT N;X\n"
     "CLEAR ,,400\n10 N=N+1: Y(N MOD 3)=(N+(N*(N+(N*2)))): GOSUB 10\nRUN\nPRINT N\n"},
    {"MergeBetweenRuns",
     "10 A=1: B=A*2: PRINT B\n20 SAVE \"PART\",A\nRUN\nNEW\n5 A=3\n10 PRINT A+1\nRUN\n"
     "MERGE \"PART\"\nRUN\nLIST\n"},
    // The typed forms: integer results that leave the integers mid-expression (the general form
    // takes over with the values pending), faults and errors inside typed operations, and the
    // types of unsuffixed names changed between runs of the same text.
    {"TypedIntegersLeaveTheIntegers",
     "10 DEFINT I-N: I=300: J=200: K=-32768: L=32767: M=0\n"
     "20 A!=I*J+0.5: B!=1.5+(I*J)*2: C!=L+1: D!=K-1: E!=-K: G!=L-(-1)\n"
     "30 PRINT A!;B!;C!;D!;E!;G!\n40 H!=SIN(1)*0+I*J: P!=7\\M: Q!=K\\-1: R!=K MOD -1\n"
     "50 PRINT H!;P!;Q!;R!\n70 PRINT \"end\"\nRUN\nNEW\n"
     "10 ON ERROR GOTO 100\n20 DEFINT I-N: I=300: J=200: K=-32768\n"
     "30 N=I*J: PRINT \"n\";N\n40 N=I+J*4+(K-1): PRINT \"m\";N\n50 N=K\\-1\n60 N=K-(-32768)\n"
     "70 N=0-K-(-32768): PRINT N\n75 N=I-K\n78 N=(I*J) AND 1\n80 END\n100 PRINT \"E\";ERR;ERL: "
     "RESUME NEXT\nRUN\n"},
    {"TypedFaultsAndErrors",
     "10 ON ERROR GOTO 200\n20 DIM A(3), B%(3): DEFINT I: I=2\n30 X=A(I+5)*2\n"
     "40 B%(I)=1E10\n50 Y=NOT 1E10\n60 Z=B%(1E6)\n70 W=LOG(0)+1\n80 V=1E38*10+A(1)\n"
     "90 U=SQR(I-5)\n100 T=A(-I)\n110 S=1/0*I\n120 R%=40000.5\n130 Q=A(3.7)+B%(2.5)\n"
     "140 PRINT \"q\";Q: END\n200 PRINT \"E\";ERR;ERL: RESUME NEXT\nRUN\nNEW\n"
     "10 X=1E38*10+1: Y=1/0*2: Z=EXP(100)+EXP(100)*2: W=2^200*1: PRINT X;Y;Z;W\n"
     "20 V=SIN(1E38*10)*2: U=-1/0+1: PRINT V;U\nRUN\n"},
    // The shortest forms run by routines of their own, and each way they leave the work to the
    // loop: a host result refused (tiny and huge singles, the mantissa of all ones), a fault, an
    // integer result outside the integers, zeros and mixed signs compared.
    {"TypedShapesAndTheirFallbacks",
     "10 DEFINT I-N: A=1E-38: B=3: C=1E38: D=0: E=-2: I=32767: J=-32768: K=3: L=0\n"
     "20 X=A*1E-2: Y=A+B: Z=C*10: W=B/D: V=C+C: U=B-E: T=16777215: S=T+1: R=T-0.5\n"
     "30 PRINT X;Y;Z;W;V;U;S;R\n40 M=K+K: M=M*K: M=M-K: PRINT M\n50 N!=I+K: PRINT N!\n"
     "60 P=A/B: Q=B/A: PRINT P;Q\n70 IF D<B THEN PRINT \"lt\"\n80 IF E>D THEN PRINT \"no\"\n"
     "90 IF D=0 THEN PRINT \"zero\"\n100 IF E<B THEN PRINT \"mixed\"\n110 IF I>J THEN PRINT "
     "\"ij\"\n"
     "120 IF K=L THEN PRINT \"no\" ELSE PRINT \"kl\"\n130 F=(B<C)+(E<=D)+(I<>J): PRINT F\n"
     "140 G=SQR(B)+SIN(C*10): PRINT G\n"
     "145 Y=B*C*10+1: Z=A*A*B-1: X=B+B*0+1: W=B*E/D-1: PRINT Y;Z;X;W\n"
     "146 M=K*K+K-1: N=I-1+1: L=I+1-1: K=J+1-1: PRINT M;N;L;K\n150 M=J-K: PRINT M\nRUN\n"},
    // \ and MOD whose right operand was a single, handed to the general form at the operation
    // itself (by 0, -32768 \ -1): the converted operand goes on as an integer.
    {"TypedIntegerDivisionHandOver",
     "10 E!=0.5: F=0.4: G=-1.2\n20 FOR I=0 TO 2: K=-32768\\-E!: L=7 MOD F: M=5\\F: "
     "N=-32768 MOD G: PRINT I;K;L;M;N: NEXT\nRUN\n"},
    {"TypedFormsAcrossDeftype",
     "10 A=7/2: B=A*3+1: C=A+B: PRINT A;B;C\n20 IF A>3 THEN PRINT \"gt\"\nRUN\n"
     "DEFINT A-C\nGOTO 10\nDEFDBL A\nGOTO 10\nDEFSNG A-C\nGOTO 10\nRUN\n"},
    // LET and IF run from their statement forms once a line has run twice: each shape with a
    // run of its own (functions and squares among them), each way it falls back (an error
    // trapped and resumed, an overflow message, a condition of mixed signs), TRON on and off,
    // variables and an array created between passes.
    {"StatementShapesInLoops",
     "10 ON ERROR GOTO 900\n20 DEFINT I: A=0.5: B=3: C=1E+18: D=0: E=-2\n30 FOR N=1 TO 4\n"
     "40 X=SIN(A): Y=LOG(B): Z=SQR(E): W=EXP(C): V=C^2: U=B^2: T=E^2: S=ABS(E): R=INT(A)\n"
     "50 P=LOG(D): O=A^2: I=B: H=I^2: G=COS(I): F=ATN(E): M=TAN(B): K=B+1: L=K*B: J=I+1\n"
     "60 IF A<B THEN PRINT \"lt\"; ELSE PRINT \"ge\";\n70 IF E>D THEN 90\n"
     "80 IF B=4 THEN PRINT \"eq\";\n90 IF I<>4 THEN PRINT \"ne\" ELSE PRINT \"four\"\n"
     "100 PRINT X;Y;Z;W;V;U;T;S;R;P;O;H;G;F;M;K;L;J\n110 A=A*2: B=B+1: E=E+1: D=D+N: C=C*10\n"
     "120 IF N=2 THEN TRON: ZZ=1\n130 IF N=3 THEN TROFF: DIM QQ(5)\n140 NEXT N\n150 END\n"
     "900 PRINT \"E\";ERR;ERL: RESUME NEXT\nRUN\nNEW\n"
     "10 C=1E+18: FOR N=1 TO 3: W=EXP(C): V=C^2: X=LOG(C): C=C*10: NEXT: PRINT W;V;X\nRUN\n"},
    // Elements of one subscript stored and compared by shapes of their own, in loops: integer
    // and single arrays and subscripts, constants and variables stored, and each way back to the
    // loop (a subscript out of range, negative, not whole, 0 under OPTION BASE 1, two
    // dimensions, a compare of mixed signs).
    {"ElementShapesInLoops",
     "10 ON ERROR GOTO 900: DIM A(5), B%(5), C(2,2): DEFINT K: X=2.5: Y%=-3\n"
     "20 FOR I=-1 TO 7: K=I: J=I+0.5\n30 A(I)=X: B%(K)=Y%: A(K)=3: B%(I)=7: C(1,I)=X\n"
     "40 A(J)=1: IF A(I)=2.5 THEN PRINT \"a\";\n50 IF B%(K)<0 THEN PRINT \"b\";\n"
     "60 IF A(K)>-1 THEN PRINT \"c\";\n70 IF B%(I)=7 THEN PRINT \"d\";\n"
     "80 X=-X: Y%=-Y%: NEXT: FOR I=0 TO 5: PRINT A(I);B%(I);: NEXT: PRINT\n"
     "90 IF Z=0 THEN Z=1: ERASE A, B%, C: OPTION BASE 1: DIM A(5), B%(5), C(2,2): GOTO 20\n100 "
     "END\n"
     "900 PRINT \"E\";ERR;ERL;: RESUME NEXT\nRUN\n"},
    // IF's true branch an assignment run by its form once linked: the form's faults and errors
    // (an integer overflow trapped), a type changed between passes, a user function running.
    {"BranchAssignmentsInLoops",
     "10 ON ERROR GOTO 900: DEF FNQ(X)=X*2: K%=7\n20 FOR I=1 TO 6\n"
     "30 IF I>0 THEN K%=K%*30\n40 IF I<5 THEN A=A+FNQ(I) ELSE A=A-1\n"
     "50 IF I>2 THEN B(I)=I*I\n60 IF I=3 THEN DEFINT A\n70 PRINT K%;A;B(I)\n80 NEXT\n"
     "90 END\n900 PRINT \"E\";ERR;ERL: K%=1: RESUME NEXT\nRUN\n"},
    {"ChainKeepsAndDrops",
     "10 A=5: B=A*2: PRINT B\n20 SAVE \"SECOND\",A\nRUN\nNEW\n"
     "10 COMMON A\n20 A=7: C=A*3: PRINT C\n30 CHAIN \"SECOND\"\nRUN\nPRINT A;B;C\n"},
};

class DecodedDifferential : public ::testing::TestWithParam<Case> {};

TEST_P(DecodedDifferential, SameOutputAsTheText) {
  BothRuns r = run_both({}, GetParam().input);
  expect_same(r);
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedDifferential, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(DecodedDifferential, BenchPrograms) {
  const fs::path dir = fs::path(source_dir()) / "bench" / "programs";
  for (const char* name : {"arrays_gosub", "bm2", "bm4", "bm8", "float", "sieve", "gosub_for"}) {
    SCOPED_TRACE(name);
    BothRuns r = run_both({}, read_file(dir / (std::string(name) + ".bas")) + "RUN\n");
    expect_same(r);
  }
}

// Empty loops run their passes inside NEXT until the statement loop must look: the statement
// count, a trap on the virtual clock, TRON and a break typed in the middle come out as the text
// gives them.
TEST(DecodedDifferential, EmptyLoops) {
  const std::string program =
      "10 ON TIMER(1) GOSUB 100: TIMER ON\n20 FOR I=1 TO 3: FOR J=1 TO 3000: NEXT J: PRINT I: "
      "NEXT\n"
      "30 FOR K%=10 TO 1 STEP -1: NEXT K%: PRINT K%\n40 FOR X=0 TO 1 STEP 0.25\n50 NEXT X\n"
      "60 FOR L=1 TO 2: TRON: FOR M=1 TO 3: NEXT: TROFF: NEXT L\n70 PRINT X;J;T\n80 END\n"
      "100 T=T+1: RETURN\nRUN\n";
  for (const auto& args : {std::vector<std::string>{"--count-statements"},
                           std::vector<std::string>{"--count-statements", "--virtual-clock"}}) {
    BothRuns r = run_both(args, program);
    expect_same(r);
  }
  BothRuns r = run_both({"--count-statements"},
                        "10 FOR I=1 TO 30000: NEXT: PRINT I\n20 FOR J=1 TO 3: NEXT J\nRUN\n");
  expect_same(r);
  // The passes the host cannot make: a zero on the way and a zero limit, sums beyond 2^24, an
  // integer leaving the integers.
  r = run_both({"--count-statements"},
               "10 ON ERROR GOTO 90: FOR X=1 TO -1 STEP -0.25: NEXT: PRINT X\n"
               "20 FOR X=-2 TO 0 STEP 0.5: NEXT: PRINT X\n"
               "30 FOR X=16777000! TO 16777300! STEP 3: NEXT: PRINT X\n"
               "40 FOR X=1 TO 0.001 STEP -0.0001: NEXT: PRINT X\n"
               "50 FOR I%=32000 TO 32767: NEXT: PRINT I%\n60 END\n"
               "90 PRINT \"E\";ERR;ERL;I%: RESUME 60\nRUN\n");
  expect_same(r);
}

TEST(DecodedDifferential, Corpus) {
  const std::string dir = corpus_dir();
  if (dir.empty()) GTEST_SKIP() << "../shared/corpus is absent: the corpus comparison was skipped";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const fs::path bas = entry.path();
    if (bas.extension() != ".BAS") continue;
    SCOPED_TRACE(bas.filename().string());
    fs::path in = bas;
    in.replace_extension(".IN");
    const std::string input = fs::exists(in) ? read_file(in) : "";
    BothRuns r =
        run_both({bas.filename().string()}, input, {{bas.filename().string(), read_file(bas)}});
    expect_same(r);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace tarvic::test
