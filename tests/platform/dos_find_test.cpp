// DOS's wildcard rules on 8.3 names, and find-first/find-next over a host folder.
#include "platform/dos_find.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace tarvic::platform {
namespace {

namespace fs = std::filesystem;

TEST(DosWildcards, Table) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "A.BAS", true},
      {"*.*", "NOEXT", true},
      {"????????.???", "LONGNAME.TXT", true},
      {"*.BAS", "PROG.BAS", true},
      {"*.BAS", "PROG.BAK", false},
      {"*", "NOEXT", true},
      {"*", "A.BAS", false},  // no extension in the pattern
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"A??", "AC", true},           // "?" matches the blank padding
      {"A*Z.TXT", "ABC.TXT", true},  // what follows "*" in its part is ignored
      {"*.B*", "X.BAK", true},
      {"*.B*", "X", false},
      {"prog.bas", "PROG.BAS", true},
      {"PROG.", "PROG", true},
      {"?.?", "A", true},
      {"*.*", ".", true},
      {"*.BAS", ".", false},
      {"..", "..", true},
      {"ABCDEFGHIJ.TXT", "ABCDEFGH.TXT", true},
  };
  for (const auto& c : cases) {
    auto p = fcb_pattern(c.pattern);
    ASSERT_TRUE(p) << c.pattern;
    EXPECT_EQ(fcb_match(*p, fcb_form(c.name)), c.match) << c.pattern << " / " << c.name;
  }
  EXPECT_FALSE(fcb_pattern("A.B.C"));
  EXPECT_FALSE(fcb_pattern(".BAS"));
}

class DosFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvic-find-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_TRUE(files_.map_drive('C', root_.string()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The five bytes written here are the size the search is expected to report.
  void touch(const fs::path& p) { std::ofstream(root_ / p) << "12345"; }
  // Collects names until a call returns an error. Running out of entries and a bad path both just
  // end the list, so tests that care about the code call find_first() themselves.
  std::vector<std::string> names(const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> out;
    DosSearch s;
    DosFoundEntry e;
    for (uint16_t r = files_.find_first(pattern, attributes, s, e); r == 0;
         r = files_.find_next(s, e))
      out.push_back(e.name);
    return out;
  }
  fs::path root_;
  DosFiles files_;
};

TEST_F(DosFindTest, EntriesInNameOrderWithFoldersOnRequest) {
  touch("b.txt");
  touch("A.BAS");
  touch("Long File Name.Text");  // a blank is no DOS character
  touch("longfilename.text");
  touch(".profile");
  fs::create_directory(root_ / "Sub");
  // The names come sorted in their DOS form, not in the host's order. ".profile" has no base name
  // and "Long File Name.Text" has blanks, so neither has a DOS form and both are left out.
  EXPECT_EQ(names("*.*", 0), (std::vector<std::string>{"A.BAS", "B.TXT", "LONGFILE.TEX"}));
  EXPECT_EQ(names("*.*", dos_attr::kDirectory),
            (std::vector<std::string>{"A.BAS", "B.TXT", "LONGFILE.TEX", "SUB"}));
  DosSearch s;
  DosFoundEntry e;
  ASSERT_EQ(files_.find_first("A.BAS", 0, s, e), 0);
  EXPECT_EQ(e.size, 5u);
  EXPECT_EQ(e.attribute & dos_attr::kDirectory, 0);
  EXPECT_EQ(files_.find_next(s, e), dos_error::kNoMoreFiles);
}

TEST_F(DosFindTest, DotsInAFolderButNotAtTheRoot) {
  fs::create_directory(root_ / "SUB");
  touch("SUB/X.DAT");
  EXPECT_EQ(names("C:\\SUB\\*.*", dos_attr::kDirectory),
            (std::vector<std::string>{".", "..", "X.DAT"}));
  ASSERT_EQ(files_.change_directory("SUB"), 0);
  EXPECT_EQ(names("*.DAT", 0), (std::vector<std::string>{"X.DAT"}));
  // The listing is made from inside SUB, but the folder searched is the root, so there are no dot
  // entries.
  EXPECT_EQ(names("..\\*.*", dos_attr::kDirectory), (std::vector<std::string>{"SUB"}));
}

TEST_F(DosFindTest, NoMatchAndMissingFolders) {
  DosSearch s;
  DosFoundEntry e;
  // A search without a match reports "no more files" already on the first call, while a missing
  // folder is "path not found".
  EXPECT_EQ(files_.find_first("*.XYZ", 0, s, e), dos_error::kNoMoreFiles);
  EXPECT_EQ(files_.find_first("NODIR\\*.*", 0, s, e), dos_error::kPathNotFound);
  EXPECT_EQ(files_.find_first("..\\*.*", 0, s, e), dos_error::kPathNotFound);
  EXPECT_EQ(files_.find_first("Q:*.*", 0, s, e), dos_error::kDriveNotReady);
}

TEST_F(DosFindTest, LinksOutOfTheDriveAreNotListed) {
  fs::create_directory_symlink("/", root_ / "OUT");
  touch("IN.TXT");
  fs::create_symlink(root_ / "IN.TXT", root_ / "LINK.TXT");
  // OUT is missing although folders were asked for, because it leads out of the drive. LINK.TXT
  // stays inside and is listed under its own name.
  EXPECT_EQ(names("*.*", dos_attr::kDirectory), (std::vector<std::string>{"IN.TXT", "LINK.TXT"}));
}

}  // namespace
}  // namespace tarvic::platform
