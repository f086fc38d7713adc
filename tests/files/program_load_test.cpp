// Loading inside one interpreter: what a damaged tokenized file leaves behind, the program bytes
// of a SAVE and LOAD round trip, and the protection scrambling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/dos_commands_fixture.h"
#include "files/program_files.h"

namespace tarvic {
namespace {

// The DOS commands' interpreter (drive C: a fresh folder), read here for its program bytes.
class Loaded : public test::DosCommandsTest {
 protected:
  std::vector<uint8_t> program_bytes() const {
    return {in_->ws.data() + in_->ProgramStart, in_->ws.data() + in_->SimpleVarStart};
  }
  std::vector<uint16_t> line_numbers() const {
    std::vector<uint16_t> v;
    for (uint16_t rec = in_->ProgramStart; in_->ws.word(rec) != 0; rec = in_->ws.word(rec))
      v.push_back(in_->ws.word(static_cast<uint16_t>(rec + 2)));
    return v;
  }
};

TEST_F(Loaded, TokenizedFormsRoundTripTheProgramBytes) {
  ASSERT_TRUE(type("10 PRINT \"A\":GOTO 30"));
  ASSERT_TRUE(type("20 REM \x0C\x1D odd bytes in a remark"));
  ASSERT_TRUE(type("30 A#=1.5D+300:B=&HFFFF"));
  std::vector<uint8_t> before = program_bytes();
  for (const char* save : {"SAVE \"R\"", "SAVE \"R\",P"}) {
    SCOPED_TRACE(save);
    ASSERT_TRUE(type(save));
    ASSERT_TRUE(type("NEW"));
    EXPECT_EQ(line_numbers().size(), 0u);
    ASSERT_TRUE(type("LOAD \"R\""));
    EXPECT_EQ(program_bytes(), before);
    in_->ProtectedProgram = false;
  }
  // The listing is read back into a program that lists the same.
  ASSERT_TRUE(type("SAVE \"A\",A"));
  ASSERT_TRUE(type("LOAD \"A\""));
  ASSERT_TRUE(type("SAVE \"B\",A"));
  EXPECT_EQ(read("A.BAS"), read("B.BAS"));
  EXPECT_EQ(line_numbers(), (std::vector<uint16_t>{10, 20, 30}));
}

TEST_F(Loaded, ACutFileKeepsTheWholeLinesBeforeTheCut) {
  ASSERT_TRUE(type("10 PRINT \"ONE\""));
  ASSERT_TRUE(type("20 PRINT \"TWO\""));
  ASSERT_TRUE(type("30 PRINT \"THREE\""));
  ASSERT_TRUE(type("SAVE \"T\""));
  std::string t = read("T.BAS");
  write("CUT.BAS", t.substr(0, t.size() - 8));
  EXPECT_FALSE(type("LOAD \"CUT\""));  // Bad file mode, which ends redirected input
  EXPECT_EQ(in_->ErrNumber, 54);
  EXPECT_EQ(line_numbers(), (std::vector<uint16_t>{10, 20}));
  EXPECT_EQ(in_->ws.word(static_cast<uint16_t>(in_->SimpleVarStart - 2)), 0);
}

TEST_F(Loaded, NoLinksAreFollowedOutOfTheFile) {
  // Links in the file are ignored: each is recomputed from the text, which must end in the file.
  std::string bytes = "\xFF";
  bytes += std::string("\x34\x12\x0A\x00", 4) + "\x91 1" + std::string(1, '\0');
  bytes += std::string("\xFF\xFF\x14\x00", 4) + "\x91 2";  // no end of line before the file's end
  write("L.BAS", bytes);
  EXPECT_FALSE(type("LOAD \"L\""));
  EXPECT_EQ(line_numbers(), (std::vector<uint16_t>{10}));
}

TEST(Scramble, RoundTripAndChangesEveryPeriod) {
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> s = bytes;
  scramble_program(s.data(), s.size());
  EXPECT_NE(s, bytes);
  // The two counters repeat together every 143 bytes: equal input there gives equal output.
  std::vector<uint8_t> zeros(286, 0);
  scramble_program(zeros.data(), zeros.size());
  EXPECT_TRUE(std::equal(zeros.begin(), zeros.begin() + 143, zeros.begin() + 143));
  unscramble_program(s.data(), s.size());
  EXPECT_EQ(s, bytes);
}

}  // namespace
}  // namespace tarvic
