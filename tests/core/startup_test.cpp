// Workspace figures and command-tail rules of start-up.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// Starts an interpreter on a fresh machine with a given command tail and checks the workspace
// layout that results, or the error that stops it. Started keeps machine and interpreter alive so
// that a test can read the figures, while startup_error keeps only the error number. The tail has
// to be in place before start_interpreter runs.
struct Started {
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
  std::unique_ptr<Interp> in = std::make_unique<Interp>(*machine);
  explicit Started(const char* tail) {
    in->CommandTail = tail;
    start_interpreter(*in);
  }
};

// Returns the number of the BASIC error that start-up raised, or 0 when it finished.
uint8_t startup_error(const char* tail) {
  platform::Machine m;
  Interp in(m);
  in.CommandTail = tail;
  try {
    start_interpreter(in);
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

TEST(Startup, DefaultLayoutOnA640KMachine) {
  Started s("");
  const Interp& in = *s.in;
  EXPECT_EQ(in.MemoryCeiling, 65534);
  EXPECT_EQ(in.StackTop, 65534);
  EXPECT_EQ(in.StackTop - in.StackLimit, 512);
  EXPECT_EQ(in.StringTop, in.StackLimit - 2);
  EXPECT_EQ(in.FileBlockCount, 4);
  // Four blocks of 322 bytes, 194 plus the default 128-byte record, then the zero byte that stands
  // before the program.
  EXPECT_EQ(in.ProgramStart, fixed::kFileBlocks + 4 * 322 + 1);
  EXPECT_EQ(bytes_free(in), 60300);
  // An empty program is just its two-byte end mark, so variables start right after it.
  EXPECT_EQ(in.SimpleVarStart, in.ProgramStart + 2);
  EXPECT_EQ(in.ws.word(in.ProgramStart), 0);  // the empty program's end mark
  EXPECT_EQ(in.ws.byte(in.ProgramStart - 1), 0);
  EXPECT_EQ(in.DosVersionClass, 0x0080);  // DOS 3.30
  EXPECT_EQ(in.ReadWriteOpenMode, 0x82);
}

TEST(Startup, FileBlockCounts) {
  // /F:n gives n + 1 blocks, and a tail without /F gives 4. For "/S:512 /F:2" the blocks take 3 *
  // (194 + 512) = 2118 bytes.
  struct Case {
    const char* tail;
    int blocks;
    int record;
  } cases[] = {{"/F:0", 1, 128}, {"/F:16", 17, 128}, {"/S:0", 4, 0}, {"/S:512 /F:2", 3, 512}};
  for (const Case& c : cases) {
    Started s(c.tail);
    EXPECT_EQ(s.in->FileBlockCount, c.blocks) << c.tail;
    EXPECT_EQ(s.in->ProgramStart, fixed::kFileBlocks + c.blocks * (194 + c.record) + 1) << c.tail;
  }
}

TEST(Startup, MemoryCeilingOption) {
  Started s("/M:32768");
  EXPECT_EQ(s.in->MemoryCeiling, 32768);
  EXPECT_EQ(s.in->StackTop, 32768);
  EXPECT_EQ(s.in->StackLimit, 32768 - 512);
  Started odd("/M:40001");
  EXPECT_EQ(odd.in->MemoryCeiling, 40000);  // rounded down to even
}

TEST(Startup, ProgramNameInTheTail) {
  // The slash ends the name without a blank. The reverse order, an option and then a name, is
  // error 2 below.
  Started s("PROG/S:512");
  EXPECT_EQ(s.in->StartupFileName, "PROG");
  EXPECT_EQ(s.in->MaxRecordLength, 512);
}

TEST(Startup, TailErrors) {
  // /F:17 is one past the largest count accepted above. /M:70000 does not fit in 16 bits and
  // overflows, while /M:100 fits but leaves too little memory.
  struct Case {
    const char* tail;
    uint8_t err;
  } cases[] = {
      {"/S:512 PROG", 2}, {"/Q", 2},         {"/F:17", 5},    {"/M:70000", 6},
      {"/M:,0", 7},       {"/S:65535", 7},   {"/C:40000", 7}, {"/F:3 x", 2},
      {"/M:100", 7},      {"/S:512/F:3", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(startup_error(c.tail), c.err) << c.tail;
}

TEST(Startup, SecondCopyIsRefused) {
  platform::Machine m;
  // The mark is set before start-up, which must then leave through InterpreterExit and not a BASIC
  // error.
  m.memory.set_byte(platform::kRunningMark, 1);
  Interp in(m);
  EXPECT_THROW(start_interpreter(in), InterpreterExit);
}

}  // namespace
}  // namespace tarvic
