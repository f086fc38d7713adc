// The DOS file services on a host folder: names, confinement to the drive, handles.
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tarvic::platform {
namespace {

namespace fs = std::filesystem;
using namespace dos_error;

// Each test gets a fresh base folder with two siblings: "drive", which is mapped as C:, and
// "outside", which holds a file that no DOS path may reach. The confinement tests need both, since
// an escape has to have a real target to show up.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvic-dosfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    root_ = base_ / "drive";
    outside_ = base_ / "outside";
    fs::create_directories(root_);
    fs::create_directories(outside_);
    write_host(outside_ / "SECRET.TXT", "secret");
    ASSERT_TRUE(files_.map_drive('C', root_.string()));
  }
  void TearDown() override {
    std::error_code ec;
    // Entries can't be deleted from a folder its owner may not write to, so the owner's rights are
    // added back before the removal. The error_code forms keep a failed cleanup from throwing.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base_, ec);
  }
  static void write_host(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read_host(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Returns the DOS error of the open, 0 for success. The handle is closed at once, so repeated
  // calls don't use up the handle table.
  uint16_t open_read(const std::string& path) {
    uint16_t h = 0;
    uint16_t e = files_.open(path, dos_open::kRead, h);
    if (e == 0) files_.close(h);
    return e;
  }
  std::string read_all(uint16_t h) {
    std::string s;
    // The small buffer makes a file longer than seven bytes take several reads, so the file
    // position is tested too. The first short read ends the loop; a file of exactly seven bytes
    // needs a second read that returns 0.
    uint8_t buf[7];
    uint16_t got = 0;
    do {
      EXPECT_EQ(files_.read(h, buf, sizeof buf, got), 0);
      s.append(reinterpret_cast<char*>(buf), got);
    } while (got == sizeof buf);
    return s;
  }

  fs::path base_, root_, outside_;
  DosFiles files_;
};

// A name is put in upper case and cut to eight characters plus three, so "ABCDEFGHIJ.TEXT" becomes
// "ABCDEFGH.TEX", and a dot at the end is dropped. An empty base name, a second dot, wildcards, a
// blank and "+" are refused rather than repaired.
TEST(DosNameComponent, FormsAndRefusals) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"hello.bas", "HELLO.BAS"},
      {"ABCDEFGHIJ.TEXT", "ABCDEFGH.TEX"},
      {"A", "A"},
      {"a.", "A"},
      {"x-1_$.b~", "X-1_$.B~"},
      {".BAS", nullptr},
      {"A.B.C", nullptr},
      {"A*", nullptr},
      {"A?.B", nullptr},
      {"A B", nullptr},
      {"A+B", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto r = dos_name_component(c.in);
    if (c.out) {
      // This must be an ASSERT, because the next line reads the optional's value.
      ASSERT_TRUE(r.has_value()) << c.in;
      EXPECT_EQ(*r, c.out) << c.in;
    } else {
      EXPECT_FALSE(r.has_value()) << c.in;
    }
  }
}

TEST_F(DosFilesTest, NewNamesAreUpperCase83) {
  uint16_t h = 0;
  ASSERT_EQ(files_.create("prog.bas", 0, h), 0);
  EXPECT_EQ(files_.close(h), 0);
  EXPECT_TRUE(fs::exists(root_ / "PROG.BAS"));
  // Ten letters are cut to eight and "text" to three, giving LONGERNA.TEX on the host.
  ASSERT_EQ(files_.create("longername.text", 0, h), 0);
  files_.close(h);
  EXPECT_TRUE(fs::exists(root_ / "LONGERNA.TEX"));
}

TEST_F(DosFilesTest, ExistingNamesAreFoundInAnyCase) {
  write_host(root_ / "Hello.Bas", "mixed");
  write_host(root_ / "averylongname.txt", "long");
  uint16_t h = 0;
  ASSERT_EQ(files_.open("HELLO.BAS", dos_open::kRead, h), 0);
  EXPECT_EQ(read_all(h), "mixed");
  files_.close(h);
  // The host name is too long for DOS, so it is found by its cut form: "averylongname" shortens to
  // "averylon".
  ASSERT_EQ(files_.open("averylon.txt", dos_open::kRead, h), 0);
  EXPECT_EQ(read_all(h), "long");
  files_.close(h);
  // Creating an existing name truncates that host file rather than making a second one.
  ASSERT_EQ(files_.create("hello.bas", 0, h), 0);
  files_.close(h);
  EXPECT_EQ(read_host(root_ / "Hello.Bas"), "");
  EXPECT_FALSE(fs::exists(root_ / "HELLO.BAS"));
}

TEST_F(DosFilesTest, MissingFilesAndFolders) {
  EXPECT_EQ(open_read("NOFILE"), kFileNotFound);
  // A missing last part is "file not found", while a missing folder before it is "path not found".
  EXPECT_EQ(open_read("NODIR\\FILE"), kPathNotFound);
  EXPECT_EQ(open_read("Q:FILE"), kDriveNotReady);  // an unmapped drive is not ready
  auto critical_error = files_.take_critical_error();
  ASSERT_TRUE(critical_error);
  EXPECT_EQ(critical_error->code, 2);
  EXPECT_EQ(critical_error->device, "Q:");
  uint16_t h = 0;
  EXPECT_EQ(files_.create("NODIR\\FILE", 0, h), kPathNotFound);
  // The failing create also leaves its code behind for a later extended error query.
  EXPECT_EQ(files_.extended_error().code, kPathNotFound);
}

TEST_F(DosFilesTest, PathsStayInsideTheDrive) {
  fs::create_directories(root_ / "SUB");
  write_host(root_ / "SUB" / "IN.TXT", "in");
  // Every entry must fail as a missing path. In "SUB\..\..\X" the first ".." only returns to the
  // root and the second would leave it. "/" separates parts just as "\" does, and
  // "/tmp/SECRET.TXT" looks for a TMP folder inside the drive, where there is none.
  const char* escapes[] = {
      "..\\..\\X",
      "..\\outside\\SECRET.TXT",
      "\\..\\outside\\SECRET.TXT",
      "SUB\\..\\..\\X",
      "/tmp/SECRET.TXT",
      "C:..\\outside\\SECRET.TXT",
      "SUB/../../outside/SECRET.TXT",
  };
  for (const char* p : escapes) EXPECT_EQ(open_read(p), kPathNotFound) << p;
  // An absolute host path is a path from the drive's root.
  std::string host_abs = (outside_ / "SECRET.TXT").string();
  EXPECT_EQ(open_read(host_abs), kPathNotFound);
  uint16_t h = 0;
  EXPECT_EQ(files_.create("..\\ESCAPE.TXT", 0, h), kPathNotFound);
  // The return code alone would not show a file made before the refusal, so the host is checked as
  // well.
  EXPECT_FALSE(fs::exists(base_ / "ESCAPE.TXT"));
  // Inside the drive, ".." works as usual.
  EXPECT_EQ(open_read("SUB\\..\\SUB\\IN.TXT"), 0);
  EXPECT_EQ(open_read("\\SUB\\.\\IN.TXT"), 0);
}

TEST_F(DosFilesTest, SymbolicLinksLeadingOutAreRefused) {
  fs::create_symlink(outside_ / "SECRET.TXT", root_ / "LINK.TXT");
  fs::create_directory_symlink(outside_, root_ / "OUT");
  // The target does not exist yet. A create that merely followed the link would make NEW.TXT
  // outside the drive, so a link must be judged by where it points even when nothing is there.
  fs::create_symlink(outside_ / "NEW.TXT", root_ / "DANGLE.TXT");
  EXPECT_EQ(open_read("LINK.TXT"), kPathNotFound);
  EXPECT_EQ(open_read("OUT\\SECRET.TXT"), kPathNotFound);
  uint16_t h = 0;
  EXPECT_EQ(files_.create("LINK.TXT", 0, h), kPathNotFound);
  EXPECT_EQ(files_.create("DANGLE.TXT", 0, h), kPathNotFound);
  EXPECT_EQ(files_.create("OUT\\NEW.TXT", 0, h), kPathNotFound);
  // Deleting would remove only the link and not its target, yet the name is refused like any other
  // that leads out.
  EXPECT_EQ(files_.remove("LINK.TXT"), kPathNotFound);
  EXPECT_EQ(files_.change_directory("OUT"), kPathNotFound);
  EXPECT_EQ(read_host(outside_ / "SECRET.TXT"), "secret");
  EXPECT_FALSE(fs::exists(outside_ / "NEW.TXT"));
}

// A sibling folder whose name begins with the drive folder's name is outside it too.
TEST_F(DosFilesTest, LinksIntoASiblingWithTheSameNameStartAreRefused) {
  // With the drive at ".../drive" this folder is ".../driveX". A plain test for a common text
  // start would accept it; the comparison has to end at a folder boundary.
  fs::path sibling = base_ / (root_.filename().string() + "X");
  fs::create_directories(sibling);
  write_host(sibling / "S.TXT", "sibling");
  // This link is relative, "../driveX/S.TXT", and is resolved from the folder that holds it, so
  // relative targets are covered along with the absolute ones.
  fs::create_symlink(fs::path("..") / sibling.filename() / "S.TXT", root_ / "L.TXT");
  fs::create_directory_symlink(sibling, root_ / "SIB");
  EXPECT_EQ(open_read("L.TXT"), kPathNotFound);
  EXPECT_EQ(open_read("SIB\\S.TXT"), kPathNotFound);
  uint16_t h = 0;
  EXPECT_EQ(files_.create("SIB\\NEW.TXT", 0, h), kPathNotFound);
  EXPECT_FALSE(fs::exists(sibling / "NEW.TXT"));
}

TEST_F(DosFilesTest, SymbolicLinksInsideTheDriveAreFollowed) {
  fs::create_directories(root_ / "REAL");
  write_host(root_ / "REAL" / "A.TXT", "a");
  // The targets are absolute host paths, but they resolve to places below the drive's root, which
  // is what decides.
  fs::create_directory_symlink(root_ / "REAL", root_ / "ALIAS");
  fs::create_symlink(root_ / "REAL" / "A.TXT", root_ / "B.TXT");
  EXPECT_EQ(open_read("ALIAS\\A.TXT"), 0);
  EXPECT_EQ(open_read("B.TXT"), 0);
}

TEST_F(DosFilesTest, ReadWriteSeekAndTruncate) {
  uint16_t h = 0, n = 0;
  ASSERT_EQ(files_.create("DATA.BIN", 0, h), 0);
  const uint8_t text[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  ASSERT_EQ(files_.write(h, text, 6, n), 0);
  EXPECT_EQ(n, 6);
  uint32_t pos = 0;
  // Four back from the end of six bytes is position 2, so the empty write that follows keeps just
  // "ab".
  ASSERT_EQ(files_.seek(h, -4, SeekFrom::End, pos), 0);
  EXPECT_EQ(pos, 2u);
  ASSERT_EQ(files_.write(h, nullptr, 0, n), 0);  // a write of nothing cuts the file here
  ASSERT_EQ(files_.seek(h, 0, SeekFrom::Start, pos), 0);
  EXPECT_EQ(read_all(h), "ab");
  // Reading left the position at 2, so this moves it to 12. A seek past the end is allowed and
  // does not lengthen the file, which still holds two bytes at the end of the test.
  ASSERT_EQ(files_.seek(h, 10, SeekFrom::Current, pos), 0);
  uint8_t buf[4];
  ASSERT_EQ(files_.read(h, buf, 4, n), 0);
  EXPECT_EQ(n, 0);  // past the end: nothing, and no error
  uint16_t date = 0, time = 0;
  EXPECT_EQ(files_.file_date_time(h, date, time), 0);
  // The top seven bits of a DOS date count years from 1980, so 40 stands for 2020.
  EXPECT_GE(date >> 9, 40);  // after 2020
  EXPECT_EQ(files_.close(h), 0);
  // A closed handle is invalid at once, so a second close is an error and not a silent success.
  EXPECT_EQ(files_.close(h), kInvalidHandle);
  EXPECT_EQ(read_host(root_ / "DATA.BIN"), "ab");
}

// 5Bh makes only a missing file: one that exists, in any case of its name, is kept whole (the
// open of an appending program makes its file this way while others may be writing to it).
TEST_F(DosFilesTest, CreateNewLeavesAnExistingFileAlone) {
  uint16_t h = 0;
  ASSERT_EQ(files_.create_new("NEW.TXT", 0, h), 0);
  EXPECT_EQ(files_.close(h), 0);
  EXPECT_TRUE(fs::exists(root_ / "NEW.TXT"));
  EXPECT_EQ(read_host(root_ / "NEW.TXT"), "");
  write_host(root_ / "kept.txt", "written by another program");
  // The host name is in lower case; the check for an existing file ignores case, or a second file
  // would appear beside it.
  EXPECT_EQ(files_.create_new("KEPT.TXT", 0, h), kFileExists);
  EXPECT_EQ(read_host(root_ / "kept.txt"), "written by another program");
  EXPECT_EQ(files_.create("KEPT.TXT", 0, h), 0);  // 3Ch empties it
  EXPECT_EQ(files_.close(h), 0);
  EXPECT_EQ(read_host(root_ / "kept.txt"), "");
}

TEST_F(DosFilesTest, AccessModesAreEnforced) {
  write_host(root_ / "R.TXT", "r");
  uint16_t h = 0, n = 0;
  uint8_t b = 'x';
  ASSERT_EQ(files_.open("R.TXT", dos_open::kRead, h), 0);
  EXPECT_EQ(files_.write(h, &b, 1, n), kAccessDenied);
  files_.close(h);
  ASSERT_EQ(files_.open("R.TXT", dos_open::kWrite, h), 0);
  EXPECT_EQ(files_.read(h, &b, 1, n), kAccessDenied);
  files_.close(h);
  // The file exists, so this error comes from the unknown access mode alone.
  EXPECT_EQ(files_.open("R.TXT", 7, h), kInvalidAccess);
  fs::create_directories(root_ / "DIR");
  // A folder can be neither opened nor created over as a file, and both give "access denied"
  // rather than "not found".
  EXPECT_EQ(files_.open("DIR", dos_open::kRead, h), kAccessDenied);
  EXPECT_EQ(files_.create("DIR", 0, h), kAccessDenied);
  EXPECT_EQ(files_.read(99, &b, 1, n), kInvalidHandle);
}

TEST_F(DosFilesTest, HandlesRunOut) {
  write_host(root_ / "F.TXT", "f");
  std::vector<uint16_t> open;
  uint16_t h = 0, e = 0;
  while ((e = files_.open("F.TXT", dos_open::kRead, h)) == 0) open.push_back(h);
  EXPECT_EQ(e, kTooManyOpenFiles);
  // The numbers below kFirstFileHandle are never given to files, so the table holds that many
  // fewer than kHandleCount.
  EXPECT_EQ(open.size(), DosFiles::kHandleCount - DosFiles::kFirstFileHandle);
  EXPECT_EQ(open.front(), DosFiles::kFirstFileHandle);
  // Freeing one from the middle tells reuse of the lowest free number apart from simply counting
  // on.
  files_.close(open[3]);
  ASSERT_EQ(files_.open("F.TXT", dos_open::kRead, h), 0);
  EXPECT_EQ(h, open[3]);  // the lowest free handle comes back
}

TEST_F(DosFilesTest, CurrentFolderPerDrive) {
  ASSERT_EQ(files_.make_directory("work"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "WORK"));
  EXPECT_EQ(files_.make_directory("WORK"), kAccessDenied);
  ASSERT_EQ(files_.change_directory("WORK"), 0);
  std::string cur;
  ASSERT_EQ(files_.current_directory(0, cur), 0);
  // The current folder is given without a drive or a leading backslash, so the root comes back as
  // an empty string.
  EXPECT_EQ(cur, "WORK");
  uint16_t h = 0;
  ASSERT_EQ(files_.create("IN.TXT", 0, h), 0);
  files_.close(h);
  EXPECT_TRUE(fs::exists(root_ / "WORK" / "IN.TXT"));
  EXPECT_EQ(open_read("..\\WORK\\IN.TXT"), 0);
  // From WORK the first ".." reaches the root and the second would leave the drive.
  EXPECT_EQ(open_read("..\\..\\WORK\\IN.TXT"), kPathNotFound);
  // The current folder can't be removed even when named by its full path. The test moves to the
  // root first, so that the next refusal is about the folder's contents.
  EXPECT_EQ(files_.remove_directory("\\WORK"), kCurrentDirectory);
  ASSERT_EQ(files_.change_directory("\\"), 0);
  ASSERT_EQ(files_.current_directory(3, cur), 0);  // C:
  EXPECT_EQ(cur, "");
  EXPECT_EQ(files_.change_directory("NOWHERE"), kPathNotFound);
  EXPECT_EQ(files_.remove_directory("WORK"), kAccessDenied);  // not empty
  EXPECT_EQ(files_.remove("WORK\\IN.TXT"), 0);
  EXPECT_EQ(files_.remove_directory("WORK"), 0);
}

TEST_F(DosFilesTest, SecondDriveAndRenames) {
  fs::path other = base_ / "other";
  fs::create_directories(other);
  ASSERT_TRUE(files_.map_drive('d', other.string()));
  write_host(root_ / "A.TXT", "a");
  write_host(root_ / "B.TXT", "b");
  // rename() never overwrites an existing target; replace(), used below on the same kind of pair,
  // does.
  EXPECT_EQ(files_.rename("A.TXT", "B.TXT"), kAccessDenied);
  EXPECT_EQ(files_.rename("A.TXT", "D:A.TXT"), kNotSameDevice);
  EXPECT_EQ(files_.rename("NONE.TXT", "C.TXT"), kFileNotFound);
  ASSERT_EQ(files_.rename("A.TXT", "c.txt"), 0);
  EXPECT_EQ(read_host(root_ / "C.TXT"), "a");
  ASSERT_EQ(files_.replace("C.TXT", "B.TXT"), 0);
  EXPECT_EQ(read_host(root_ / "B.TXT"), "a");
  EXPECT_FALSE(fs::exists(root_ / "C.TXT"));
  uint16_t h = 0;
  ASSERT_EQ(files_.create("D:NEW.TXT", 0, h), 0);
  files_.close(h);
  EXPECT_TRUE(fs::exists(other / "NEW.TXT"));
  // drive_root() counts drives from 0 for A:, so 3 is D: here, whereas 3 means C: for
  // current_directory(), which keeps 0 for the current drive.
  EXPECT_EQ(files_.drive_root(3), fs::canonical(other).string());
}

TEST_F(DosFilesTest, TemporaryFilesAreNewAndUnique) {
  uint16_t h1 = 0, h2 = 0;
  std::string p1, p2;
  ASSERT_EQ(files_.create_temporary("", h1, p1), 0);
  ASSERT_EQ(files_.create_temporary("", h2, p2), 0);
  // Both files are still open at this point, so the two names must differ while neither has been
  // given up.
  EXPECT_NE(p1, p2);
  files_.close(h1);
  files_.close(h2);
  EXPECT_EQ(open_read(p1), 0);
  fs::create_directories(root_ / "T");
  ASSERT_EQ(files_.create_temporary("C:\\T", h1, p1), 0);
  files_.close(h1);
  // The path returned is a full DOS path in the folder asked for, with the separator added between
  // folder and name.
  EXPECT_EQ(p1.rfind("C:\\T\\", 0), 0u) << p1;
  EXPECT_EQ(files_.create_temporary("NODIR", h1, p1), kPathNotFound);
}

}  // namespace
}  // namespace tarvic::platform
