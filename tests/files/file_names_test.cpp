// File specifications and the lines of program files.
#include "files/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "console/line_input.h"
#include "core/error.h"

namespace tarvic {
namespace {

// These tests cover two steps of opening a program: parsing its file specification and cutting its
// bytes into lines. This helper turns a raised error into its number, or 0 when the text parses,
// so that error cases fit in a table. For lines, Bytes hands out a string one byte at a time and
// lines_of calls read_channel_line until it reports the end.
uint8_t spec_error(const char* text, SpecUse use) {
  try {
    parse_file_spec(text, use);
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

TEST(FileSpec, ProgramNames) {
  // BAS is added only when there is no dot, so "prog." keeps an empty extension. Parts that are
  // too long are cut here: abcdefghi becomes ABCDEFGH. The device is the drive's number, with B as
  // 2, C as 3 and 0 when none is given.
  struct Case {
    const char* in;
    const char* path;
    const char* name11;
    uint8_t device;
  } cases[] = {
      {"prog", "PROG.BAS", "PROG    BAS", 0},
      {"prog.txt", "PROG.TXT", "PROG    TXT", 0},
      {"prog.", "PROG.", "PROG       ", 0},
      {"abcdefghi", "ABCDEFGH.BAS", "ABCDEFGHBAS", 0},
      {"a.bcde", "A.BCD", "A       BCD", 0},
      {"c:sub\\x", "C:SUB\\X.BAS", "X       BAS", 3},
      {"b:/dir/y.z", "B:/DIR/Y.Z", "Y       Z  ", 2},
  };
  for (const Case& c : cases) {
    FileSpec s = parse_file_spec(c.in, SpecUse::Program);
    EXPECT_EQ(s.path, c.path) << c.in;
    EXPECT_EQ(std::string(s.name.begin(), s.name.end()), c.name11) << c.in;
    EXPECT_EQ(s.device, c.device) << c.in;
  }
  EXPECT_EQ(parse_file_spec("prog", SpecUse::Open).path, "PROG");
}

TEST(FileSpec, Devices) {
  EXPECT_EQ(parse_file_spec("lpt1:", SpecUse::Open).device, device::kLpt1);
  FileSpec com = parse_file_spec("COM1:9600,N,8", SpecUse::Open);
  EXPECT_EQ(com.device, device::kCom1);
  EXPECT_EQ(com.options, "9600,N,8");
  EXPECT_TRUE(com.is_device());
  EXPECT_EQ(device_code("Scrn"), device::kScrn);
  EXPECT_EQ(device_code("LPT4"), 0);
}

TEST(FileSpec, Errors) {
  // The use decides the number: an empty name is 52 for a program but 64 for a DOS command. A long
  // name that has an extension is an error, not cut as above.
  struct Case {
    const char* in;
    SpecUse use;
    uint8_t error;
  } cases[] = {
      {"", SpecUse::Program, 52},      {"", SpecUse::DosCommand, 64},
      {"XY:A", SpecUse::Open, 52},     {"XY:A", SpecUse::DosCommand, 64},
      {"1:A", SpecUse::Open, 52},      {"ABCDEFGHI.TXT", SpecUse::Open, 52},
      {"A.BCDE.F", SpecUse::Open, 52}, {"A\x01", SpecUse::Open, 64},
      {"A*", SpecUse::Open, 64},       {"A?", SpecUse::Program, 64},
      {"C:", SpecUse::Program, 64},    {"SUB\\", SpecUse::Open, 64},
      {"A:B:C", SpecUse::Open, 64},
  };
  for (const Case& c : cases) EXPECT_EQ(spec_error(c.in, c.use), c.error) << c.in;
  FileSpec w = parse_file_spec("A*.B?", SpecUse::DosCommand);
  // The star fills the rest of its part with question marks, A and seven of them, while the single
  // one in B? stays and a blank pads the extension.
  EXPECT_EQ(std::string(w.name.begin(), w.name.end()), "A???????B? ");
}

// A program file's bytes as a line source.
class Bytes : public ByteSource {
 public:
  explicit Bytes(std::string s) : s_(std::move(s)) {
    // Line feeds end lines only when the text has no carriage return at all. The test reads s_,
    // since s has been moved from.
    lf_ = s_.find('\r') == std::string::npos && !s_.empty();
  }
  bool next(uint8_t& b) override {
    if (pos_ == s_.size()) return false;
    b = static_cast<uint8_t>(s_[pos_++]);
    return true;
  }
  bool lf_lines() const override { return lf_; }

 private:
  std::string s_;
  size_t pos_ = 0;
  bool lf_ = false;
};

std::vector<std::string> lines_of(const std::string& text) {
  Bytes b(text);
  std::vector<std::string> v;
  while (auto l = read_channel_line(b)) v.push_back(*l);
  return v;
}

TEST(ChannelLines, LineEnds) {
  using V = std::vector<std::string>;
  EXPECT_EQ(lines_of("10 A\r\n20 B\r\n"), (V{"10 A", "20 B"}));
  EXPECT_EQ(lines_of("10 A\n20 B\n"), (V{"10 A", "20 B"}));
  // In a file without carriage returns, two line feeds in a row make an empty line.
  EXPECT_EQ(lines_of("10 A\n\n20 B"), (V{"10 A", "", "20 B"}));
  // With carriage returns in the file, a line feed inside a line stays, and a carriage return
  // right after it is passed over.
  EXPECT_EQ(lines_of("10 A\n\r:B\r\n20 C\r"), (V{"10 A\n:B", "20 C"}));
  EXPECT_EQ(lines_of("\n\n10 A  \n\r\n"), (V{"10 A"}));  // trailing blanks and line feeds go
  EXPECT_EQ(lines_of(""), V{});
  // A bare line end still counts as one empty line, whereas an empty file has none.
  EXPECT_EQ(lines_of("\r\n"), (V{""}));
}

TEST(ChannelLines, The256thCharacterOverflows) {
  EXPECT_EQ(lines_of(std::string(255, 'X') + "\r\n").at(0).size(), 255u);
  try {
    lines_of(std::string(256, 'X') + "\r\n");
    // Without this the test would pass silently if no error were raised.
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 23);
  }
}

}  // namespace
}  // namespace tarvic
