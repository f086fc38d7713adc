// Machine-code routines run by tarvic: each case POKEs a small hand-assembled 8086 routine at
// 2000:0000 and calls it from BASIC; the result is what the program prints (and, for a routine
// that fails, the line on standard error). Cases with keys run from a key script with the
// screen as the console and compare the dumped screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

struct RoutineCase {
  const char* name;
  const char* hex;      // the routine's bytes
  const char* program;  // lines from 10 on; the routine is at offset 0 of DEF SEG
  const char* out;      // standard output, or the screen's rows when there are keys
  const char* err = "";
  const char* keys = nullptr;
};

// Lines 1 and 2 POKE the routine's bytes.
std::string program_text(const RoutineCase& c) {
  return std::string(
             "1 DEF SEG=&H2000: READ H$: FOR I=0 TO LEN(H$)\\2-1: "
             "POKE I,VAL(\"&H\"+MID$(H$,2*I+1,2)): NEXT\n2 DATA ") +
         c.hex + "\n" + c.program + "\n";
}

const RoutineCase kCases[] = {
    // push bp / mov bp,sp / mov si,[bp+10] / mov ax,[si] / mov si,[bp+8] / add ax,[si]
    // mov si,[bp+6] / mov [si],ax / pop bp / retf 6
    {"CallAddsItsArguments", "558BEC8B760A8B048B760803048B760689045DCA0600",
     "10 A%=1234: B%=4321: C%=0: R=0: CALL R(A%,B%,C%): PRINT C%", " 5555 \nOk\n"},
    // call far [si] (NumAcc to an integer in BX) / shl bx,1 / call far [si+4] / retf
    {"UsrDoublesItsArgument", "FF1CD1E3FF5C04CB",
     "10 DEF USR=0: PRINT USR(21); USR(-7.6); USR(16000)", " 42 -16  32000 \nOk\n"},
    {"UsrArgumentTooLargeForAnInteger", "FF1CD1E3FF5C04CB", "10 DEF USR=0: PRINT USR(40000)",
     "Overflow\n", "tarvic: Overflow in 10\n"},
    // The routine leaves NumAcc alone: USR gives back its argument, of its own type.
    {"UsrResultIsNumAccWithItsType", "CB", "10 DEF USR5=0: PRINT USR5(2.5#/3); USR5(\"AB\")",
     " .8333333333333333 AB\nOk\n"},
    // mov bx,dx (the StringDesc) / mov bx,[bx+1] / mov bl,[bx] / xor bh,bh / call far [si+4]
    {"UsrReadsAStringArgument", "89D38B5F018A1F30FFFF5C04CB",
     "10 DEF USR=0: A$=\"HELLO\": PRINT USR(A$); USR(\"xyz\")", " 72  120 \nOk\n"},
    // mov ah,0Eh / mov al,'A' / int 10h / retf
    {"Int10WritesACharacter", "B40EB041CD10CB", "10 R=0: PRINT \"<\";: CALL R: PRINT \">\"",
     "<A>\nOk\n"},
    // push cs / pop ds / mov dx,10 / mov ah,9 / int 21h / retf, then "HI$" at offset 10
    {"Int21WritesADollarString", "0E1FBA0A00B409CD21CB484924", "10 R=0: CALL R: PRINT", "HI\nOk\n"},
    // push bp / mov bp,sp / les di,[bp+6] / mov ax,es:[di] / les di,[bp+10] / mov es:[di],ax
    // pop bp / retf 8: CALLS gives far pointers
    {"CallsPushesFarPointers", "558BECC47E06268B05C47E0A2689055DCA0800",
     "10 A%=0: B%=77: R=0: CALLS R(A%,B%): PRINT A%", " 77 \nOk\n"},
    {"InvalidOpcodeIsIllegalFunctionCall", "0FFF", "10 R=0: CALL R: PRINT \"not here\"",
     "Illegal function call\n",
     "tarvic: machine code: invalid opcode at 2000:0000\ntarvic: Illegal function call in 10\n"},
    {"HaltIsIllegalFunctionCall", "90F4", "10 R=0: CALL R", "Illegal function call\n",
     "tarvic: machine code: HLT at 2000:0001\ntarvic: Illegal function call in 10\n"},
    // jmp far 0000:0000, into the vector table
    {"WildJumpIsIllegalFunctionCall", "EA00000000", "10 R=0: CALL R", "Illegal function call\n",
     "tarvic: machine code: jump outside the routine's memory at 0000:0000\n"
     "tarvic: Illegal function call in 10\n"},
    // xor cx,cx / div cx
    {"DivideErrorIsIllegalFunctionCall", "31C9F7F1", "10 DEF USR=0: PRINT USR(1)",
     "Illegal function call\n",
     "tarvic: machine code: divide error at 2000:0002\ntarvic: Illegal function call in 10\n"},
    // An error trap takes it like any error 5.
    {"ErrorTrapTakesARoutineFault", "F4",
     "10 ON ERROR GOTO 30: R=0: CALL R: END\n30 PRINT ERR: RESUME NEXT", " 5 \nOk\n",
     "tarvic: machine code: HLT at 2000:0000\n"},
    // jmp $: only the break key ends it
    {"BreakStopsARoutineThatNeverReturns", "EBFE", "10 R=0: CALL R: PRINT \"not here\"",
     "^C\nBreak in 10\nOk", "", "{PAUSE 5}{CTRL-BREAK}"},
    {"BreakStopsAUsrThatNeverReturns", "EBFE", "10 DEF USR=0: PRINT \"X\"; USR(1); \"Y\"",
     "X^C\nBreak in 10\nOk", "", "{PAUSE 5}{CTRL-BREAK}"},
    // l: xor ah,ah / int 16h / jmp l: the break key during the wait for a key ends it
    {"BreakStopsARoutineWaitingForKeys", "30E4CD16EBFA", "10 R=0: CALL R: PRINT \"not here\"",
     "^C\nBreak in 10\nOk", "", "{PAUSE 3}ab{PAUSE 3}{CTRL-BREAK}"},
    // xor ah,ah / int 16h / xor ah,ah / mov bx,ax / call far [si+4] / retf
    {"Int16ReadsAKey", "30E4CD1630E489C3FF5C04CB", "10 DEF USR=0: PRINT USR(0)", " 81\nOk", "",
     "{PAUSE 3}Q"},
};

void PrintTo(const RoutineCase& c, std::ostream* os) {
  *os << c.name;
}

class MachineCodeRoutine : public testing::TestWithParam<RoutineCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvic-mc-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The rows of a screen dump down to the last one with text, trailing blanks trimmed.
std::string screen_text(const fs::path& dump) {
  std::ifstream in(dump, std::ios::binary);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string s;
  for (const std::string& r : rows) s += (s.empty() ? "" : "\n") + r;
  return s;
}

TEST_P(MachineCodeRoutine, PrintsItsResult) {
  const RoutineCase& c = GetParam();
  { std::ofstream(dir_ / "R.BAS", std::ios::binary) << program_text(c); }
  std::vector<std::string> argv = {test::tarvic_binary(), "--display", "none"};
  if (c.keys) {
    { std::ofstream(dir_ / "keys.txt", std::ios::binary) << c.keys; }
    argv.insert(argv.end(), {"--keys", (dir_ / "keys.txt").string(), "--dump-screen",
                             (dir_ / "screen.txt").string()});
  }
  argv.push_back("R");
  test::ProcessResult r = test::run_process(argv, "", 20, dir_.string());
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, c.err);
  if (c.keys) {
    EXPECT_EQ(screen_text(dir_ / "screen.txt"), c.out);
  } else {
    EXPECT_EQ(r.out, c.out);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MachineCodeRoutine, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvic
