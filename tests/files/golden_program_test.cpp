// SAVE's bytes against files worked out by hand from the token tables and the default layout
// (ProgramStart is 0x126E with the default options, so the first link word is 0x1279).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

// 10 PRINT "HI" / 20 GOTO 30 / 30 END, after a RUN has turned line 20's reference into its
// pointer form: the file holds the line number again.
const std::vector<uint8_t> kTokenized = {
    0xFF,                                                              // tokenized program
    0x79, 0x12, 0x0A, 0x00, 0x91, 0x20, 0x22, 0x48, 0x49, 0x22, 0x00,  // 10 PRINT "HI"
    0x83, 0x12, 0x14, 0x00, 0x89, 0x20, 0x0E, 0x1E, 0x00, 0x00,        // 20 GOTO 30
    0x89, 0x12, 0x1E, 0x00, 0x81, 0x00,                                // 30 END
    0x00, 0x00,                                                        // the end link
    0x1A,                                                              // Ctrl-Z
};
const std::string kAscii = "10 PRINT \"HI\"\r\n20 GOTO 30\r\n30 END\r\n\x1A";

std::vector<uint8_t> saved(const std::string& save_statement) {
  std::string folder = (std::filesystem::temp_directory_path() / "tarvic-golden-XXXXXX");
  if (!mkdtemp(folder.data())) return {};
  ProcessResult r = run_process({tarvic_binary()},
                                "10 PRINT \"HI\"\n20 GOTO 30\n30 END\nRUN\n" + save_statement + "\n",
                                20, folder);
  std::ifstream f(folder + "/GOLD.BAS", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return bytes;
}

TEST(GoldenProgram, TokenizedFileHasTheWorkedOutBytes) {
  EXPECT_EQ(saved("SAVE \"GOLD\""), kTokenized);
}

TEST(GoldenProgram, AsciiFileIsTheListing) {
  std::vector<uint8_t> want(kAscii.begin(), kAscii.end());
  EXPECT_EQ(saved("SAVE \"GOLD\",A"), want);
}

}  // namespace
}  // namespace tarvic::test
