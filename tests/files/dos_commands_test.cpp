// FILES, KILL, NAME and the folder commands on a folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/dos_commands_fixture.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

// The free-space line ends every listing; its figure depends on the host's disk.
std::string without_free_line(const std::string& out) {
  size_t at = out.rfind(" Bytes free\n\n");
  // The marker makes a listing without the line fail its comparison and shows the reason in the
  // message.
  if (at == std::string::npos) return out + "<no free-space line>";
  // The search runs back from the text after the figure to the newline before it. That newline is
  // kept, so the result ends with the last row of entries.
  size_t start = out.rfind('\n', at);
  return out.substr(0, start + 1);
}

TEST_F(DosCommandsTest, FilesListsFourEntriesToALineWithTheFolderFirst) {
  // The names test the change to DOS form: LongName.Text is cut to eight and three capitals,
  // LONGNAME.TEX. They are created out of order, yet the listing is alphabetical.
  for (const char* f : {"A.BAS", "b.txt", "LongName.Text", "NOEXT", "C.BAS"}) write(f, "x");
  fs::create_directory(dir_ / "SUB");
  fs::create_directory(dir_ / "SUB" / "INNER");
  write(".hidden", "not a DOS name");
  ASSERT_TRUE(type("FILES"));
  EXPECT_EQ(without_free_line(output()),
            "C:\\\n"
            "A       .BAS      B       .TXT      C       .BAS      LONGNAME.TEX     \n"
            "NOEXT             SUB         <DIR> \n");
  ASSERT_TRUE(type("FILES \"*.BAS\""));
  EXPECT_EQ(without_free_line(output()), "C:\\\nA       .BAS      C       .BAS      \n");
  // Inside a folder: "." and ".." first; the header names the current folder, not the listed.
  ASSERT_TRUE(type("CHDIR \"SUB\""));
  ASSERT_TRUE(type("FILES"));
  EXPECT_EQ(without_free_line(output()),
            "C:\\SUB\n.           <DIR> ..          <DIR> INNER       <DIR> \n");
  ASSERT_TRUE(type("FILES \"\\\""));
  // Only the seven characters of the header are compared: the root's entries are listed, but the
  // header still names SUB.
  EXPECT_EQ(without_free_line(output()).substr(0, 7), "C:\\SUB\n");
}

TEST_F(DosCommandsTest, FilesEndsWithTheFreeSpaceInFreeFormat) {
  write("A.BAS", "x");
  ASSERT_TRUE(type("FILES"));
  std::string out = output();
  size_t line = out.find("\n", out.find("A       .BAS")) + 1;
  std::string free_line = out.substr(line);
  // The tail is 13 characters long. Stopping here on a shorter line keeps size() - 13 from
  // wrapping below zero.
  ASSERT_GE(free_line.size(), 14u);
  EXPECT_EQ(free_line[0], ' ');  // the sign position of a positive number
  EXPECT_EQ(free_line.substr(free_line.size() - 13), " Bytes free\n\n");
}

TEST_F(DosCommandsTest, FilesErrors) {
  EXPECT_EQ(error_of("FILES \"NOTHING.*\""), 53);
  EXPECT_EQ(error_of("FILES \"\""), 64);
  // FILES answers a bad drive prefix with 53, while KILL gives 64 for the same name in its own
  // error table.
  EXPECT_EQ(error_of("FILES \"XY:A\""), 53);
  EXPECT_EQ(error_of("FILES \"LPT1:\""), 68);
  EXPECT_EQ(error_of("FILES \"ABCDEFGHI.TXT\""), 53);
  EXPECT_EQ(error_of("FILES \"Q:\""), 71);  // a drive without a folder is not ready
}

TEST_F(DosCommandsTest, KillDeletesEveryMatchAndNothingElse) {
  for (const char* f : {"A.BAK", "B.BAK", "C.BAS", "D.BA"}) write(f, "x");
  fs::create_directory(dir_ / "E.BAK");
  ASSERT_TRUE(type("KILL \"*.BAK\""));
  EXPECT_FALSE(exists("A.BAK"));
  EXPECT_FALSE(exists("B.BAK"));
  EXPECT_TRUE(exists("C.BAS"));
  EXPECT_TRUE(exists("D.BA"));
  EXPECT_TRUE(exists("E.BAK"));  // folders are not files
  // The earlier pattern passed over D.BA because the extension has to match in full: BA is not
  // BAK.
  ASSERT_TRUE(type("KILL \"?.BA\""));
  EXPECT_FALSE(exists("D.BA"));
  // The folder E.BAK still fits the pattern, but it does not count as a match, so the result is
  // 53, file not found.
  EXPECT_EQ(error_of("KILL \"*.BAK\""), 53);
}

TEST_F(DosCommandsTest, KillStopsAtAnOpenFileAfterTheEarlierMatches) {
  for (const char* f : {"A.BAK", "B.BAK", "C.BAK"}) write(f, "x");
  // File number 1 holds B.BAK open on drive C: (mode, drive, 8 + 3 name of its FileBlock).
  uint16_t block = fixed::kFileBlocks + fixed::kFileBlockFixedSize + in_->MaxRecordLength;
  // Adding one block's size, the fixed part plus a record buffer, to the start of the blocks
  // passes number 0 and reaches number 1.
  in_->ws.set_byte(block + 1, 1);
  in_->ws.set_byte(block + 2, 3);
  // The name is padded with blanks to eight and has no dot: B, seven blanks, BAK. The loop copies
  // these 11 characters and leaves out the ending zero.
  const char name[] = "B       BAK";
  for (uint16_t i = 0; i < 11; ++i) in_->ws.set_byte(block + 3 + i, name[i]);
  EXPECT_EQ(error_of("KILL \"*.BAK\""), 55);
  // Matches are deleted one by one in name order: A.BAK is gone and is not brought back, B.BAK
  // raises 55, and C.BAK is never reached.
  EXPECT_FALSE(exists("A.BAK"));
  EXPECT_TRUE(exists("B.BAK"));
  EXPECT_TRUE(exists("C.BAK"));
}

TEST_F(DosCommandsTest, KillNameErrors) {
  const struct {
    const char* line;
    int error;
  } cases[] = {
      {"KILL \"XY:A\"", 64},          {"KILL \"LPT1:\"", 68},
      {"KILL \"ABCDEFGHI.TXT\"", 64}, {"KILL \".PROFILE\"", 76},
      {"KILL \"NODIR\\A.B\"", 76},    {"NAME \"A*\" AS \"B\"", 64},
      {"NAME \"NONE\" AS \"B\"", 53}, {"NAME \"CONS:\" AS \"B\"", 68},
      {"NAME \"X\" \"Y\"", 2},
  };
  for (const auto& c : cases) {
    SetUp();  // a fresh interpreter: each error ends the last one
    EXPECT_EQ(error_of(c.line), c.error) << c.line;
    TearDown();
  }
}

TEST_F(DosCommandsTest, NameRenamesOnOneDriveOnly) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  ASSERT_TRUE(type("NAME \"a.txt\" AS \"c.txt\""));
  // The typed names were in small letters, but the file on the host gets capitals.
  EXPECT_EQ(read("C.TXT"), "a");
  EXPECT_FALSE(exists("A.TXT"));
  // C.TXT exists since the first rename, so the second is refused with 58.
  EXPECT_EQ(error_of("NAME \"B.TXT\" AS \"C.TXT\""), 58);
}

TEST_F(DosCommandsTest, NameAcrossDrivesIsRenameAcrossDisks) {
  write("A.TXT", "a");
  fs::create_directory(dir_ / "D");
  // Drive D is a folder inside drive C's, so the host itself could do this rename. The 74
  // therefore comes from comparing the drives.
  ASSERT_TRUE(machine_->files.map_drive('D', (dir_ / "D").string()));
  EXPECT_EQ(error_of("NAME \"C:A.TXT\" AS \"D:A.TXT\""), 74);
  EXPECT_TRUE(exists("A.TXT"));
}

TEST_F(DosCommandsTest, FolderCommandsStayInsideTheDrive) {
  ASSERT_TRUE(type("MKDIR \"work\""));
  EXPECT_TRUE(fs::is_directory(dir_ / "WORK"));
  ASSERT_TRUE(type("CHDIR \"WORK\""));
  ASSERT_TRUE(type("MKDIR \"IN\""));
  EXPECT_TRUE(fs::is_directory(dir_ / "WORK" / "IN"));
  ASSERT_TRUE(type("CHDIR \"..\""));
  ASSERT_TRUE(type("RMDIR \"WORK\\IN\""));
  EXPECT_FALSE(fs::exists(dir_ / "WORK" / "IN"));
  // The current folder is the root again here, so ".." would lead out of the mapped folder.
  EXPECT_EQ(error_of("CHDIR \"..\""), 76);  // nothing above the drive's root
}

TEST_F(DosCommandsTest, FolderCommandErrors) {
  // The slash in /etc counts from the drive's root, not the host's, and this drive has no such
  // folder. Q: differs from the others because no folder is mapped to it, which gives 71 instead
  // of 76.
  const struct {
    const char* line;
    int error;
  } cases[] = {
      {"CHDIR \"/etc\"", 76},  {"CHDIR \"..\\..\"", 76}, {"CHDIR \"*\"", 76},
      {"MKDIR \"LPT1:\"", 76}, {"RMDIR \"NONE\"", 76},   {"CHDIR \"Q:\\\"", 71},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(error_of(c.line), c.error) << c.line;
    TearDown();
  }
  // The loop has torn everything down, so the MKDIR checks need a new interpreter and an empty
  // drive.
  SetUp();
  ASSERT_TRUE(type("MKDIR \"X\""));
  EXPECT_EQ(error_of("MKDIR \"X\""), 75);  // it exists: access denied
}

TEST_F(DosCommandsTest, ErdevReportsTheLastCriticalError) {
  ASSERT_TRUE(type("PRINT ERDEV;\"[\";ERDEV$;\"]\""));
  EXPECT_EQ(output(), " 0 []\n");
  EXPECT_EQ(error_of("FILES \"Q:\""), 71);
  // Code 2 on a disk is the one that the critical-error table turns into DiskNotReady, the 71 seen
  // above.
  EXPECT_EQ(in_->CriticalCode, 2);
  EXPECT_EQ(in_->CriticalDevice, "Q:");
}

TEST_F(DosCommandsTest, IoctlNeedsAnOpenFileThatTakesControlStrings) {
  EXPECT_EQ(error_of("IOCTL #1,\"X\""), 52);
  // The error before this ended the interpreter, so the next statement gets a new one.
  SetUp();
  // 256 does not fit a file number and fails with 5 before it matters whether a file is open.
  // Number 2 is in range but not open, which gives 52.
  EXPECT_EQ(error_of("PRINT IOCTL$(256)"), 5);
  SetUp();
  EXPECT_EQ(error_of("PRINT IOCTL$(#2)"), 52);
  SetUp();
  uint16_t block = fixed::kFileBlocks + fixed::kFileBlockFixedSize + in_->MaxRecordLength;
  in_->ws.set_byte(block + 1, 2);  // number 1 open for output
  // With the mode byte set, number 1 counts as open, so the error is no longer 52 but 5.
  EXPECT_EQ(error_of("IOCTL 1,\"X\""), 5);
}

TEST_F(DosCommandsTest, ErdevIsNoStatement) {
  // ERDEV gives a value inside an expression, so at the start of a statement it is a syntax error.
  EXPECT_EQ(error_of("ERDEV"), 2);
}

}  // namespace
}  // namespace tarvic::test
