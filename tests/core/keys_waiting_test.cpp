// Keys typed ahead of the program: KYBD:'s LOC and LOF count them, and a function key pressed
// while an error handler runs is trapped once the handler resumes, not typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/clear.h"
#include "core/statement_loop.h"
#include "editing_test_fixture.h"
#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

class KybdCountTest : public EditingTest {
 protected:
  KybdCountTest() {
    in().StdinRedirected = false;
    in().Editor.use_keyboard = true;  // keys come through the keyboard layer
  }
  void type_ahead(const std::string& keys) {
    for (char c : keys) {
      platform::HostKey k = platform::HostKey::typed(static_cast<uint8_t>(c));
      machine_keyboard().push(k);
      machine_keyboard().push(
          platform::HostKey{0, static_cast<uint8_t>(k.scan | platform::scan::Release), 0});
    }
  }
  platform::Keyboard& machine_keyboard() { return in().machine.keyboard; }
  void run_program(std::initializer_list<const char*> lines) {
    for (const char* l : lines) store(l);
    clear_all(in(), static_cast<uint16_t>(in().ProgramStart - 1));
    run_statements(in(), in().TextPtr);
  }
  int result(uint16_t i) { return in().machine.memory.byte(platform::Memory::linear(0x3000, i)); }
};

TEST_F(KybdCountTest, LocAndLofCountTheKeysWaitingAndReadingTakesThem) {
  type_ahead("abc");
  run_program({"10 DEF SEG=&H3000: OPEN \"KYBD:\" AS #1",
               "20 POKE 0,LOC(1): POKE 1,LOF(1): A$=INPUT$(1,#1): POKE 2,LOC(1): POKE 3,ASC(A$)",
               "30 A$=INPUT$(2,#1): POKE 4,LOC(1): POKE 5,LOF(1): CLOSE"});
  EXPECT_EQ(result(0), 3);
  EXPECT_EQ(result(1), 3);
  EXPECT_EQ(result(2), 2);
  EXPECT_EQ(result(3), 'a');
  EXPECT_EQ(result(4), 0);
  EXPECT_EQ(result(5), 0);
}

// The handler's first jump to a numbered line tells the keyboard that the program runs: F1,
// pressed in the handler's loop, is held and its GOSUB runs after RESUME. (Before, the key
// typed F1's soft-key text instead, and "trap" never showed.)
TEST(KeyTrapInErrorHandler, IsHeldUntilResume) {
  fs::path dir = fs::temp_directory_path() / ("tarvic-keytrap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream(dir / "P.BAS", std::ios::binary)
        << "10 KEY OFF: CLS: KEY(1) ON: ON KEY(1) GOSUB 200\r\n"
           "20 ON ERROR GOTO 100\r\n"
           "30 ERROR 200\r\n"
           "40 PRINT \"back\": END\r\n"
           "100 GOTO 110\r\n"
           "110 FOR I=1 TO 600: NEXT: PRINT \"handler done\"\r\n"
           "120 RESUME 40\r\n"
           "200 PRINT \"trap\": RETURN\r\n";
    std::ofstream(dir / "keys.txt", std::ios::binary) << "RUN \"P\"\n{PAUSE 150}{F1}";
  }
  ProcessResult r =
      run_process({tarvic_binary(), "--display", "none", "--virtual-clock", "--keys",
                   (dir / "keys.txt").string(), "--dump-screen", (dir / "screen.txt").string()},
                  "", 20, dir.string());
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream screen(dir / "screen.txt", std::ios::binary);
  std::string rows[4];
  for (std::string& row : rows) {
    std::getline(screen, row);
    row.erase(row.find_last_not_of(' ') + 1);
  }
  EXPECT_EQ(rows[0], "handler done");
  EXPECT_EQ(rows[1], "trap");
  EXPECT_EQ(rows[2], "back");
  EXPECT_EQ(rows[3], "Ok");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace tarvic::test
