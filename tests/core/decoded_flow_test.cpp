// The decoded forms of FOR, NEXT and IF give exactly what the text gives: every program here
// runs twice, with the forms and with --no-decode, and the two outputs (screen and error
// stream) must be byte for byte the same. The programs go over the loops' corner cases, the
// errors with their ERR, ERL and RESUME positions, STOP and CONT, TRON, and changes to the text
// between and during runs (line edits, POKE, CHAIN, MERGE), after which no form may be used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// A fresh folder for one run: programs may write files.
class RunFolder {
 public:
  // The process id keeps test processes running at the same time apart, and the tag keeps the runs
  // within one process apart, so tags must differ between folders that are alive together.
  explicit RunFolder(const std::string& tag) {
    dir_ = fs::temp_directory_path() / ("tarvic_decoded_" + std::to_string(::getpid()) + "_" + tag);
    // A folder left under the same name is emptied first, so that a program can't find files from
    // an earlier run.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The folder goes with the object, so whatever a run left in it must be read before the
  // RunFolder leaves its scope.
  ~RunFolder() { fs::remove_all(dir_); }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// What one run produced. In Keys mode `out` holds the dumped screen instead of standard output;
// `err` is the error stream in all modes.
struct Output {
  std::string out, err;
};

std::string file_text(const fs::path& p) {
  // Binary mode keeps every byte as it was written, which a byte for byte comparison depends on. A
  // file that can't be opened gives an empty string.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// How the lines reach the interpreter: as redirected standard input (the output is what it
// writes), or typed from a key script at the screen (the output is the screen at the end), where
// STOP, CONT and the break key act as at the keyboard. Timed runs and key scripts have the
// virtual clock: the break key and ON TIMER come at the same statement every run.
enum class Mode { Input, TimedInput, Keys };

// Runs the interpreter once in its own folder and returns its output. The mode decides how `typed`
// gets in and where the output is taken from, while `decode` changes only the --no-decode option
// and the folder's suffix, so a difference between two calls comes from the decoded forms.
Output run_tarvic(const std::string& typed, bool decode, const std::string& tag,
                  Mode mode = Mode::Input) {
  // The suffix gives the two runs of a case separate folders. A program that writes a file, as the
  // CHAIN and MERGE cases do, therefore finds the same empty folder both times.
  RunFolder folder(tag + (decode ? "_d" : "_t"));
  std::vector<std::string> argv{tarvic_binary(), "--state", "none"};
  // Without the virtual clock the break key and ON TIMER would depend on the speed of the run, and
  // the two outputs could differ for that reason alone.
  if (mode != Mode::Input) argv.push_back("--virtual-clock");
  if (!decode) argv.push_back("--no-decode");
  std::string input = typed;
  if (mode == Mode::Keys) {
    // SYSTEM is added to leave the interpreter when the script is used up. The temporary stream is
    // destroyed at the end of this statement, which flushes and closes the file before the process
    // starts.
    std::ofstream(folder.path() / "keys.txt", std::ios::binary) << typed << "SYSTEM\n";
    // The file names are relative and belong to the run's folder, which is handed to run_process
    // below.
    for (const char* a : {"--display", "none", "--keys", "keys.txt", "--dump-screen", "screen.txt"})
      argv.push_back(a);
    // The lines already come from the key script, so nothing may arrive a second time through
    // standard input.
    input.clear();
  }
  ProcessResult r = run_process(argv, input, 20, folder.path().string());
  // These checks are EXPECT and not ASSERT because a fatal assertion can't be used in a function
  // that returns a value. The output is still returned after a failure, so the caller's comparison
  // also reports.
  EXPECT_FALSE(r.timed_out) << tag;
  EXPECT_EQ(r.status, 0) << tag << r.err;
  // The dump is read here while `folder` still exists; its destructor removes the file on return.
  if (mode == Mode::Keys) r.out = file_text(folder.path() / "screen.txt");
  return {r.out, r.err};
}

// Runs the typed lines both ways and compares; returns the output from the first RUN on.
std::string expect_same(const std::string& typed, const std::string& tag, Mode mode = Mode::Input) {
  // Both runs get the same typed lines and tag. They follow one another, and each has finished and
  // cleaned up its folder before its output is compared.
  Output d = run_tarvic(typed, true, tag, mode);
  Output t = run_tarvic(typed, false, tag, mode);
  EXPECT_EQ(d.out, t.out) << tag << "\n" << typed;
  EXPECT_EQ(d.err, t.err) << tag << "\n" << typed;
  // Cutting at the first RUN drops program lines shown on the screen while they were typed.
  // Without the cut, a search for "end" in StopAndCont could be satisfied by the text of its PRINT
  // statement. Output that has no RUN line is returned whole.
  size_t run = d.out.find("RUN\n");
  return run == std::string::npos ? d.out : d.out.substr(run);
}

// One program and the way it is fed in. `typed` must hold its own RUN and end each line with a
// newline. A null `typed` stands for the generated program of many_loops().
struct Case {
  // Used as the test's name and in the run folder's name, so it must be unique and made of letters
  // and digits.
  const char* name;
  Mode mode;
  const char* typed;   // program lines and direct commands, as typed
  const char* expect;  // a piece of the output both runs must show ("" for none)
};

// A handler that reports every error and goes on after the failing statement.
#define HANDLER "900 PRINT \"E\";ERR;ERL: RESUME NEXT\n"

const Case kCases[] = {
    {"SingleCounter", Mode::Input, "10 FOR X=1 TO 2 STEP .25: PRINT X;: NEXT X\nRUN\n", "1.75"},
    {"NegativeStep", Mode::Input, "10 FOR X=3 TO -1 STEP -1.5: PRINT X;: NEXT: PRINT X\nRUN\n",
     " 3  1.5  0 -1.5"},
    {"ZeroStep", Mode::Input,
     "10 N=0: FOR X=1 TO 2 STEP 0: N=N+1: IF N=5 THEN 30\n20 NEXT X\n30 PRINT N;X\nRUN\n", " 5  1"},
    {"ZeroStepPastLimit", Mode::Input,
     "10 N=0: FOR X=3 TO 2 STEP 0: N=N+1: IF N=3 THEN 30\n20 NEXT\n30 PRINT N;\"out\"\nRUN\n",
     " 3 out"},
    {"IntegerCounter", Mode::Input, "10 FOR I%=-3 TO 7 STEP 3: PRINT I%;: NEXT I%: PRINT I%\nRUN\n",
     "-3  0  3  6  9"},
    {"IntegerOverflow", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I%=32765 TO 32767: PRINT I%;: NEXT I%\n30 PRINT \"after\"\n"
     "40 END\n" HANDLER "RUN\n",
     "E 6  20"},
    {"DoubleCounter", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR D#=1 TO 3: PRINT D#: NEXT\n30 END\n" HANDLER "RUN\n",
     "E 13  20"},
    {"StringCounter", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR S$=1 TO 3: NEXT\n30 END\n" HANDLER "RUN\n", "E 13"},
    {"CounterChangedInside", Mode::Input, "10 FOR I=1 TO 10: PRINT I;: I=I*2: NEXT: PRINT I\nRUN\n",
     "15"},
    {"LimitChangedInside", Mode::Input,
     "10 L=3: FOR I=1 TO L: L=10: PRINT I;: NEXT: PRINT L\nRUN\n", " 3  10"},
    {"StepChangedInside", Mode::Input, "10 S=1: FOR I=1 TO 6 STEP S: S=3: PRINT I;: NEXT\nRUN\n",
     " 6"},
    {"NestedAndMultiNext", Mode::Input,
     "10 FOR I=1 TO 3: FOR J=1 TO I: PRINT I*10+J;: NEXT J,I\n20 FOR A=1 TO 2: FOR B=1 TO 2\n"
     "30 PRINT A;B: NEXT: NEXT\nRUN\n",
     "33"},
    {"ZeroTripInnerClosesOuter", Mode::Input,
     "10 FOR I=1 TO 3: FOR J=5 TO 1: PRINT \"no\": NEXT J,I: PRINT \"done\";I;J\nRUN\n",
     "done 4  5"},
    {"ZeroTripOverLines", Mode::Input,
     "10 FOR I=5 TO 1\n20 PRINT \"no\"\n30 NEXT I\n40 PRINT I\nRUN\n", " 5"},
    {"JumpOutAndReenter", Mode::Input,
     "10 N=0: F=FRE(0)\n20 FOR I=1 TO 5: IF I=2 THEN 40\n30 NEXT I\n40 N=N+1: IF N<200 THEN 20\n"
     "50 PRINT N;I;F-FRE(0)\nRUN\n",
     " 200  2  8"},
    {"ReenterFromInside", Mode::Input,
     "10 C=0\n20 FOR I=1 TO 3: C=C+1: IF C<5 THEN 20\n30 NEXT I: PRINT C;I\nRUN\n", " 7  4"},
    {"NextWithoutFor", Mode::Input,
     "10 ON ERROR GOTO 900\n20 NEXT I\n30 FOR I=1 TO 2: NEXT J\n40 END\n" HANDLER "RUN\n",
     "E 1  20"},
    {"NextOfAnUnknownVariable", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I=1 TO 2\n30 NEXT Q\n40 PRINT \"x\"\n50 END\n" HANDLER "RUN\n",
     "E 1  30"},
    {"NextOfAnOuterLoop", Mode::Input,
     "10 FOR I=1 TO 2: FOR J=1 TO 3: PRINT I;J;: NEXT I\n20 PRINT \"end\"\nRUN\n",
     "FOR Without NEXT"},
    {"NextOfAnOuterLoopClosesTheInner", Mode::Input,
     "10 FOR I=1 TO 2: FOR J=1 TO 3: PRINT I;J;: NEXT I\n20 NEXT J\n30 PRINT \"end\"\nRUN\n",
     "NEXT without FOR"},
    {"ForWithoutNext", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I=1 TO 2\n30 PRINT I\n" HANDLER "RUN\n", "E 26"},
    {"ForWithoutNextUntrapped", Mode::Input, "10 FOR I=1 TO 2\n20 PRINT I\nRUN\n",
     "FOR Without NEXT"},
    {"ReturnWithoutGosub", Mode::Input, "10 ON ERROR GOTO 900\n20 RETURN\n30 END\n" HANDLER "RUN\n",
     "E 3  20"},
    {"WendWithoutWhile", Mode::Input, "10 ON ERROR GOTO 900\n20 WEND\n30 END\n" HANDLER "RUN\n",
     "E 30  20"},
    {"WhileWithoutWend", Mode::Input, "10 WHILE 1\n20 PRINT 1\nRUN\n", "WHILE without WEND"},
    {"WhileAroundFor", Mode::Input,
     "10 I=0: WHILE I<3: I=I+1: FOR J=1 TO 2: PRINT I*J;: NEXT: WEND: PRINT \"w\"\nRUN\n", "w"},
    {"NestedWhilesEnteredOften", Mode::Input,
     "10 FOR N=1 TO 50: I=0: WHILE I<3: I=I+1: J=0\n20 WHILE J<I: J=J+1: T=T+J: WEND\n30 WEND: "
     "NEXT\n"
     "40 PRINT T;FRE(0)>0\n50 WHILE 0: PRINT \"no\": WEND: PRINT \"end\"\nRUN\n",
     " 500 -1 \nend"},
    {"ResumeRetriesTheFor", Mode::Input,
     "10 ON ERROR GOTO 100: DIM A(3): N=9\n20 FOR I=1 TO A(N): PRINT I;: NEXT\n30 PRINT \"end\"\n"
     "40 END\n100 PRINT \"E\";ERR;ERL: N=2: A(2)=3: RESUME\nRUN\n",
     "E 9  20"},
    {"ResumeNextAfterAFailingNext", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I=1 TO 2: PRINT I;: NEXT J: PRINT \"n\";I\n30 END\n" HANDLER
     "RUN\n",
     "E 1  20"},
    {"ErrorInsideTheBody", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I=1 TO 3: PRINT 1/(I-2);: NEXT\n30 END\n" HANDLER "RUN\n", ""},
    {"SoftDivisionInTheLimit", Mode::Input,
     "10 FOR I=1/0 TO 1: PRINT I;: NEXT: FOR I=1 TO 2 STEP 1/0: PRINT I;: NEXT\nRUN\n",
     "Division by zero"},
    {"FunctionsInLimitAndStep", Mode::Input,
     "10 DEF FNA(X)=X*2: DEF FNB(I)=I+1\n20 FOR I=1 TO FNA(3) STEP FNB(0): PRINT I;: NEXT\n"
     "30 FOR I=1 TO LEN(\"ABC\"): PRINT I;: NEXT\nRUN\n",
     " 6"},
    {"DefintBetweenForAndNext", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I=1 TO 2: DEFINT I: NEXT I\n30 PRINT \"x\"\n40 END\n" HANDLER
     "RUN\nRUN\n",
     "E 1  20"},
    {"DefintBetweenRuns", Mode::Input,
     "10 FOR I=1 TO 2: PRINT I;: NEXT I\n20 IF Q=0 THEN Q=1: DEFINT I: GOTO 10\nRUN\n", ""},
    {"StopAndCont", Mode::Keys,
     "10 FOR I=1 TO 4: PRINT I;: IF I=2 THEN STOP\n20 NEXT: PRINT \"end\"\nRUN\nPRINT I\nCONT\n",
     "end"},
    {"BreakKeyAndCont", Mode::Keys,
     "10 FOR I=1 TO 3000: IF I MOD 2 THEN J=J+1 ELSE K=K+1\n20 NEXT: PRINT \"end\";I;J;K\nRUN\n"
     "{PAUSE 40}{CTRL-BREAK}PRINT I;J;K\nCONT\n",
     "Break"},
    {"TimerTrapBetweenStatements", Mode::TimedInput,
     "10 ON TIMER(1) GOSUB 100: TIMER ON\n20 FOR I=1 TO 120: IF I MOD 3 THEN X=X+1\n30 NEXT\n"
     "40 WHILE I<200: I=I+1: WEND: PRINT \"t\";T\n50 END\n100 T=T+1: PRINT I;: RETURN\nRUN\n",
     "t"},
    {"Tron", Mode::Input,
     "10 FOR I=1 TO 2\n20 IF I=1 THEN 30 ELSE PRINT \"e\"\n30 NEXT\nTRON\nRUN\n", "[30]"},
    {"IfElseNested", Mode::Input,
     "10 FOR A=0 TO 1: FOR B=0 TO 1\n20 IF A THEN IF B THEN PRINT \"ab\"; ELSE PRINT \"a\"; "
     "ELSE PRINT \"-\";\n30 IF A=B GOTO 50\n40 PRINT \"ne\";\n50 NEXT B,A\n60 IF 0 THEN PRINT 1\n"
     "70 IF 0 THEN 80 ELSE PRINT \"else\"\n80 IF 0 THEN PRINT \"x\" ELSE 90\n90 PRINT \"end\"\n"
     "RUN\n",
     "else"},
    {"IfWithRemAndStrings", Mode::Input,
     "10 FOR I=0 TO 1: IF I THEN PRINT \"ELSE:\"; ELSE PRINT \"no\"; ' ELSE\n20 IF I THEN REM "
     "ELSE\n"
     "30 NEXT: PRINT\nRUN\n",
     "noELSE:"},
    {"GosubReturnAndOn", Mode::Input,
     "10 FOR K=1 TO 3: ON K GOSUB 100,200,300: NEXT\n20 ON 2 GOTO 30,40\n30 PRINT \"no\"\n"
     "40 GOSUB 500: PRINT \"back\": END\n100 PRINT \"a\";: RETURN\n200 PRINT \"b\";: RETURN\n"
     "300 FOR J=1 TO 9: RETURN\n500 RETURN 510\n510 PRINT \"r\": GOTO 40\nRUN\n",
     "ab"},
    {"OnGotoIndexAndList", Mode::Input,
     "10 ON ERROR GOTO 900\n20 K=-1\n"
     "25 K=K+1: IF K>4 THEN 30 ELSE ON K GOTO 100,110,120: PRINT \"f\";K;: GOTO 25\n"
     "30 FOR K=1 TO 3: ON K GOSUB 200,210,220: PRINT \"r\";: NEXT: PRINT\n"
     "40 FOR K=-1 TO 256 STEP 257: ON K GOTO 100: PRINT \"n\";: NEXT\n"
     "50 K=300: ON K GOSUB 200: PRINT \"x\"\n60 K=0\n"
     "62 K=K+1: IF K>2 THEN 70 ELSE ON K GOTO 65,9999\n65 PRINT \"e\";: GOTO 62\n"
     "70 ON 2 GOSUB 200,210 : PRINT \"after\"\n72 ON 2 GOSUB 200,220,9998 : PRINT \"after\"\n"
     "75 ON 1.6 GOTO 76,77\n76 PRINT \"no\": END\n77 PRINT \"yes\": END\n"
     "100 PRINT \"g100\";: GOTO 25\n110 PRINT \"g110\";: GOTO 25\n120 PRINT \"g120\";: GOTO 25\n"
     "200 PRINT \"s200\";: RETURN\n210 PRINT \"s210\";: RETURN\n220 PRINT \"s220\";: "
     "RETURN\n" HANDLER "RUN\nRUN\n",
     "f 0 g100g110g120f 4 s200rs210rs220r\nE 5  40 \nnE 5  40 \nnE 5  50 \nx\neE 8  62 \n"
     "es210after\ns220after\nyes"},
    {"OnListsEditedAndLong", Mode::Input,
     "10 FOR K=1 TO 17: ON K GOSUB 100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,"
     "115,116: NEXT: PRINT\n20 FOR K=1 TO 2: ON K GOTO 30,40\n30 PRINT \"a\";: NEXT\n"
     "40 PRINT \"b\": END\n100 PRINT 0;: RETURN\n101 PRINT 1;: RETURN\n102 PRINT 2;: RETURN\n"
     "103 PRINT 3;: RETURN\n104 PRINT 4;: RETURN\n105 PRINT 5;: RETURN\n106 PRINT 6;: RETURN\n"
     "107 PRINT 7;: RETURN\n108 PRINT 8;: RETURN\n109 PRINT 9;: RETURN\n110 PRINT 10;: RETURN\n"
     "111 PRINT 11;: RETURN\n112 PRINT 12;: RETURN\n113 PRINT 13;: RETURN\n"
     "114 PRINT 14;: RETURN\n115 PRINT 15;: RETURN\n116 PRINT 16;: RETURN\nRUN\n"
     "20 FOR K=1 TO 2: ON K GOTO 40,30\nRUN\n",
     " 14  15  16 \nab"},
    {"ReturnFromInsideLoops", Mode::Input,
     "10 FOR N=1 TO 100: GOSUB 100: NEXT: PRINT FRE(0)>0;T\n20 END\n"
     "100 FOR I=1 TO 3: WHILE 1: T=T+1: RETURN\n110 WEND: NEXT\nRUN\n",
     "100"},
    {"LineEditBetweenRuns", Mode::Input,
     "10 FOR I=1 TO 3: PRINT I;: NEXT: PRINT\nRUN\n10 FOR I=7 TO 9 STEP 2: PRINT I;: NEXT\nRUN\n"
     "5 REM a line before moves the text\nRUN\n",
     " 7  9"},
    {"RenumAndDeleteBetweenRuns", Mode::Input,
     "10 FOR I=1 TO 2: GOSUB 50: NEXT: IF I>2 THEN 30\n20 PRINT \"no\"\n30 PRINT \"r\": END\n"
     "50 PRINT I;: RETURN\nRUN\nRENUM 100,,5\nRUN\nDELETE 105\nRUN\nLIST\n",
     "115 PRINT I;: RETURN"},
    {"PokeIntoTheLoop", Mode::Input,
     "10 FOR I=1 TO 3: PRINT I;: NEXT: PRINT: REM ZQZ\n20 IF D THEN END\n"
     "30 FOR A=0 TO 65000: IF PEEK(A)=90 AND PEEK(A+1)=81 AND PEEK(A+2)=90 THEN 50\n40 NEXT\n"
     "50 FOR B=A TO A-30 STEP -1: IF PEEK(B)=20 THEN POKE B,22: D=1: GOTO 10\n60 NEXT\nRUN\n",
     " 5"},
    {"ManyLoopsShareSlots", Mode::Input, nullptr, ""},
    {"BranchesOfEveryKind", Mode::Input,
     "10 FOR I=1 TO 3: IF I=2 THEN PRINT 5;: GOTO 20 ELSE PRINT I*10;\n20 NEXT\n"
     "30 IF 1 THEN :\n35 IF 0 THEN 40 ELSE 40\n40 IF 1 THEN REM\n50 A$=\"q\": IF 1 THEN "
     "MID$(A$,1)=\"z\"\n"
     "60 ON ERROR GOTO 900: IF 1 THEN 1.5\n70 IF 1 GOTO PRINT\n80 END\n" HANDLER "RUN\nRUN\n",
     "E 8  60 \nE 2  70"},
    {"PrefixedStatementsInALoop", Mode::Input,
     "10 A$=\"abc\": B$=\"....\"\n20 FOR I=1 TO 3: MID$(A$,I,1)=\"x\": LSET B$=STR$(I): PRINT "
     "A$;B$;"
     ": NEXT\nRUN\n",
     "xxx 3"},
    {"SyntaxErrorAtAStatementEnd", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR I=1 TO 3: X=1 Y: PRINT I;: NEXT\n30 END\n" HANDLER "RUN\n",
     "E 2  20"},
    {"PokeTurnsGosubIntoGoto", Mode::Input,
     "10 N=N+1: IF N>2 THEN END\n20 GOSUB 100: PRINT \"back\";\n30 GOTO 10\n100 PRINT \"sub\";\n"
     "110 IF N=2 THEN RETURN\n120 FOR A=0 TO 65000: IF PEEK(A)=141 AND PEEK(A+1)=32 AND "
     "PEEK(A+2)<15 THEN POKE A,137: RETURN\n130 NEXT\nRUN\n",
     "subbacksub"},
    {"ChainToAnotherProgram", Mode::Input,
     "10 OPEN \"O\",1,\"P2.BAS\"\n20 PRINT #1,\"10 FOR J=5 TO 7: PRINT J;: NEXT\"\n"
     "30 PRINT #1,\"20 IF J>7 THEN PRINT \";CHR$(34);\"ok\"\n40 CLOSE\n"
     "50 FOR I=1 TO 2: PRINT I;: NEXT\n60 CHAIN \"P2\"\nRUN\n",
     " 1  2  5  6  7 ok"},
    // Loops of constant values and their NEXTs run from their own forms from the second time.
    {"ConstantLoopsEnteredOften", Mode::Input,
     "10 FOR N=1 TO 3: FOR I%=&H7000 TO 29000 STEP 100: T=T+I%: NEXT I%: FOR X=2 TO -2 STEP -1.5\n"
     "20 U=U+X: NEXT: FOR Y=-2 TO 0 STEP .5: V=V+Y: NEXT Y: FOR Z=-1 TO 1E+38 STEP 1E+38\n"
     "30 W=W+1: NEXT Z: NEXT N: PRINT T;U;V;W;I%;X;Y;Z\nRUN\n",
     "Overflow\nOverflow\nOverflow\n 345864  4.5 -15  6  29072 -2.5  .5  1.701412E+38"},
    {"ConstantLoopOverflowsItsInteger", Mode::Input,
     "10 ON ERROR GOTO 900\n20 FOR N=1 TO 3: FOR I%=32765 TO 32767: C=C+1: NEXT I%, N\n"
     "30 PRINT C: END\n" HANDLER "RUN\n",
     "E 6  20"},
    {"ConstantLoopReenteredFromInside", Mode::Input,
     "10 FOR N=1 TO 4: GOSUB 100: NEXT: PRINT C;FRE(0)>0\n20 END\n"
     "100 FOR I=1 TO 5: FOR J=1 TO 2: C=C+1: IF C MOD 3 THEN 100\n110 NEXT J, I: RETURN\nRUN\n",
     ""},
    {"ConstantLoopWithLoopsLeftOpen", Mode::Input,
     "10 FOR N=1 TO 30: GOSUB 100: NEXT: PRINT T;FRE(0)>0\n20 END\n"
     "100 FOR I=1 TO 3: FOR J=1 TO 2: T=T+1: IF J=2 THEN RETURN\n110 NEXT J, I\nRUN\n",
     " 60 -1"},
    {"ConstantLoopOutOfStack", Mode::Input,
     "10 ON ERROR GOTO 900\n20 GOSUB 100\n30 PRINT \"d\";D: END\n"
     "100 D=D+1: FOR I=1 TO 2: GOSUB 100\n110 NEXT\n900 PRINT \"E\";ERR;ERL;D>50: END\nRUN\n",
     "E 7  100"},
    {"DefintBetweenConstantLoops", Mode::Input,
     "10 FOR R=1 TO 2: FOR N=1 TO 3: FOR I=1 TO 2: NEXT I: IF N=2 THEN DEFINT I\n20 NEXT N: "
     "PRINT I;: DEFSNG I: NEXT R\nRUN\n",
     ""},
    {"ConstantLoopTracedAndFromDirect", Mode::Input,
     "10 FOR N=1 TO 2: GOSUB 30: NEXT: END\n30 FOR I=1 TO 2\n40 NEXT I\n50 RETURN\nRUN\n"
     "TRON\nGOTO 10\nTROFF\nGOTO 30\nPRINT I\n",
     "[40]"},
    {"UnnamedNextOfTwoLoops", Mode::Input,
     "10 FOR N=1 TO 3: FOR I=1 TO 2: FOR J=1 TO 2: T=T+1: NEXT: NEXT: NEXT: PRINT T;I;J;N\nRUN\n",
     " 12  3  3  4"},
    // GOSUB, RETURN, GOTO and IF run from their own forms from the second time.
    {"ReturnsOfEveryKindInALoop", Mode::TimedInput,
     "10 ON TIMER(1) GOSUB 100: TIMER ON: I=0\n20 I=I+1: IF I>300 THEN 30 ELSE GOSUB 100: ON I "
     "MOD 3 + 1 GOSUB 100,200,300: GOTO 20\n30 PRINT T;U;V: END\n100 T=T+1: RETURN\n"
     "200 U=U+1: RETURN 20\n300 FOR J=1 TO 2: V=V+1: RETURN\n310 NEXT\nRUN\n",
     " 100  100"},
    {"IfShapesInALoop", Mode::Input,
     "10 FOR I=1 TO 6: IF I MOD 2, THEN A=A+1 ELSE B=B+1\n20 IF I<4THEN C=C+1: GOTO 40 ELSE "
     "D=D+I\n30 IF I>5 GOTO 50\n40 IF I=3 THEN PRINT \"t\"; ELSE IF I=5 THEN PRINT \"f\";\n"
     "50 IF I THEN 60 ELSE 70\n60 E=E+1\n70 NEXT: PRINT A;B;C;D;E\nRUN\n",
     "tf 3  3  3  15  6"},
    {"JumpsTracedAndOutOfStack", Mode::Input,
     "10 ON ERROR GOTO 900\n20 N=N+1: IF N>3 THEN 40\n30 GOSUB 100: GOTO 20\n40 GOSUB 200\n"
     "50 END\n100 RETURN\n200 GOSUB 200\n900 PRINT \"E\";ERR;ERL: END\nTRON\nRUN\n",
     "[10][20][30][100][20][30][100][20][30][100][20][40][200][200]"},
    {"MergeBetweenRuns", Mode::Input,
     "10 OPEN \"O\",1,\"M.BAS\": PRINT #1,\"5 PRINT \";CHR$(34);\"m\";CHR$(34);\";\": CLOSE\n"
     "20 FOR I=1 TO 2: PRINT I;: NEXT: PRINT\nRUN\nMERGE \"M\"\nRUN\n",
     "m 1  2"},
};

// Three hundred loops: more statements than the tables have slots.
std::string many_loops() {
  std::string s;
  for (int n = 1; n <= 300; ++n) {
    // Lines are numbered 10 to 3000. The loops share seven variables, I0 to I6, and the limits go
    // through 1, 2 and 0, so each third loop has no passes: n = 3 gives "30 FOR I3=1 TO 0: S=S+I3:
    // NEXT".
    s += std::to_string(n * 10) + " FOR I" + std::to_string(n % 7) + "=1 TO " +
         std::to_string(n % 3) + ": S=S+I" + std::to_string(n % 7) + ": NEXT\n";
  }
  s += "4000 IF R<2 THEN R=R+1: GOTO 10\n4010 PRINT S\nRUN\n";
  return s;
}

class DecodedFlow : public ::testing::TestWithParam<Case> {};

// The comparison alone would also pass if both runs were wrong in the same way, so a case can name
// a piece of the output that must appear as well.
TEST_P(DecodedFlow, SameAsTheText) {
  const Case& c = GetParam();
  const std::string typed = c.typed ? c.typed : many_loops();
  std::string out = expect_same(typed, c.name, c.mode);
  // An empty piece means that only the equality of the two runs is tested. Searching one output is
  // enough, since expect_same has already compared it with the other.
  if (*c.expect) {
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.name << "\n" << out;
  }
}

// The last argument names each test after its case instead of numbering it. GoogleTest accepts
// only letters, digits and underscores there and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Programs, DecodedFlow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The programs of bench/ and of the acceptance corpus, both ways.
std::vector<std::string> bench_programs() {
  std::vector<std::string> names;
  // The iterator throws if the folder doesn't exist, so bench/programs must be present in the
  // source tree when the tests are registered.
  for (const auto& e : fs::directory_iterator(fs::path(source_dir()) / "bench" / "programs")) {
    // The comparison is case-sensitive: only names ending in lower-case .bas are taken, and the
    // test adds that ending again to the stem.
    if (e.path().extension() == ".bas") names.push_back(e.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same on each machine.
  std::sort(names.begin(), names.end());
  return names;
}

class DecodedBench : public ::testing::TestWithParam<std::string> {};

TEST_P(DecodedBench, SameAsTheText) {
  const fs::path p = fs::path(source_dir()) / "bench" / "programs" / (GetParam() + ".bas");
  // The file goes in as typed lines with RUN after them, so it must end with a newline, or RUN
  // would become part of its last line. No particular output is looked for, only equality.
  expect_same(file_text(p) + "RUN\n", GetParam());
}

// The file stems become test names, so a new benchmark's name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bench, DecodedBench, ::testing::ValuesIn(bench_programs()),
                         [](const auto& info) { return info.param; });

// Compares whole programs loaded by name from the command line instead of typed in. All programs
// share this one test, so the messages carry the program's name to show which one differs.
TEST(DecodedCorpus, EveryProgramSameAsTheText) {
  const std::string dir = corpus_dir();
  // An absent corpus skips the test instead of failing it, so the suite still runs where only the
  // source tree is available.
  if (dir.empty()) GTEST_SKIP() << "../shared/corpus is absent: the corpus comparison was skipped";
  int compared = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".BAS") continue;
    const std::string name = e.path().stem().string();
    fs::path in = e.path();
    // A program that reads input has it in a file of the same name ending in .IN; without that
    // file it gets empty input.
    in.replace_extension(".IN");
    const std::string input = fs::exists(in) ? file_text(in) : "";
    Output o[2];
    // Index 0 is the run from the text and index 1 the run with the decoded forms.
    for (int decode = 0; decode < 2; ++decode) {
      RunFolder folder("corpus_" + name + (decode ? "_d" : "_t"));
      // Each run works on its own copy, so files the program writes stay out of the corpus and out
      // of the other run.
      fs::copy_file(e.path(), folder.path() / e.path().filename());
      std::vector<std::string> argv{tarvic_binary()};
      if (!decode) argv.push_back("--no-decode");
      argv.push_back(e.path().filename().string());
      ProcessResult r = run_process(argv, input, 60, folder.path().string());
      EXPECT_FALSE(r.timed_out) << name;
      // The output is kept outside the loop body, because the folder is removed at the end of each
      // pass.
      o[decode] = {r.out, r.err};
    }
    EXPECT_EQ(o[0].out, o[1].out) << name;
    EXPECT_EQ(o[0].err, o[1].err) << name;
    ++compared;
  }
  // A corpus folder without a single .BAS file must fail here; otherwise the test would pass
  // without having compared anything.
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace tarvic::test
