// Program files through the built interpreter, each case in a folder of its own: SAVE in every
// form and LOAD back, MERGE, RUN "name", the start-up program, ASCII files with either line
// end, and damaged tokenized files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

// Types lines into a new tarvic process for each run and judges the result by the transcript,
// which echoes the typed lines, and by the files left in the folder. One run hands nothing to the
// next except through dir_, so a program saved by one and loaded by another really went through
// the disk. Tests plant input files before a run and compare bytes or folder contents after it.
// Expected texts often join the echoed command to the message below it, which ties an error to the
// statement that raised it.
class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvic-progfiles-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so tmpl must be a writable array. A fatal
    // failure here makes gtest skip the test body, so no test works with an empty dir_.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The exit status must be 0 even where a BASIC statement fails: such errors are looked for in
  // the output, not in the status.
  ProcessResult run(const std::string& input, std::vector<std::string> args = {}) {
    std::vector<std::string> argv{tarvic_binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = run_process(argv, input, 20, dir_.string());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a later run opens it.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    // A file that can't be opened reads as an empty string, not as a failure.
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::vector<std::string> names() {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order; sorting lets tests compare with a literal list.
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path dir_;
};

const std::string kProgram =
    "10 REM a program with strings, numbers and jumps\n"
    "20 A$=\"X, Y\":B#=12500000000#:C%=-3\n"
    "30 IF C%<0 THEN GOTO 50\n"
    "40 PRINT \"NOT HERE\"\n"
    "50 PRINT A$;B#;C%\n";
// What kProgram must look like as an ASCII file: the same lines with CR LF ends, without the
// closing Ctrl-Z.
const std::string kListing =
    "10 REM a program with strings, numbers and jumps\r\n"
    "20 A$=\"X, Y\":B#=12500000000#:C%=-3\r\n"
    "30 IF C%<0 THEN GOTO 50\r\n"
    "40 PRINT \"NOT HERE\"\r\n"
    "50 PRINT A$;B#;C%\r\n";

// The lines LIST wrote, from the LIST at `at` up to the next "Ok".
std::string listed_at(const std::string& out, size_t at) {
  // Without this test, npos + 1 would wrap to 0 and the search would start at the top of the
  // output.
  if (at == std::string::npos) return "";
  // Callers pass the newline before LIST. With "\nLIST\n10" and at = 0, the search from 1 finds
  // the newline at 5, and the listing starts at 6.
  at = out.find('\n', at + 1) + 1;
  return out.substr(at, out.find("Ok\n", at) - at);
}

TEST_F(ProgramFiles, EachFormLoadsBackTheSameProgram) {
  for (std::string form : {"", ",A", ",P"}) {
    SCOPED_TRACE(form);
    // A protected program refuses LIST, so for that form only the output of the two runs is
    // compared.
    bool shown = form != ",P";
    ProcessResult r = run(kProgram + "RUN\nLIST\nSAVE \"prog\"" + form + "\nNEW\nLOAD \"PROG\"\n" +
                          "RUN\n" + (shown ? "LIST\n" : ""));
    // In the echoed source a quote follows HERE, so only a line really printed can match.
    EXPECT_EQ(r.out.find("NOT HERE\n"), std::string::npos) << r.out;
    std::string first = listed_at(r.out, r.out.find("\nLIST\n"));
    // Two missing listings would compare equal below; this rules that out.
    EXPECT_NE(first, "");
    if (shown) {
      EXPECT_EQ(listed_at(r.out, r.out.rfind("\nLIST\n")), first) << r.out;
    }
    // Both runs print the same line.
    const std::string printed = "\nX, Y 12500000000 -3 \n";
    size_t a = r.out.find(printed);
    EXPECT_NE(a, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(printed, a + 1), std::string::npos) << r.out;
    // A name typed in lower case is stored in upper case with .BAS added, and no working file
    // stays beside it.
    EXPECT_EQ(names(), std::vector<std::string>{"PROG.BAS"});
  }
}

TEST_F(ProgramFiles, SavedFormsHaveTheirMarksAndEndWithCtrlZ) {
  // The ASCII save comes after the protected one and must still give the plain listing: saving
  // with P leaves the program in memory unprotected.
  run(kProgram + "SAVE \"T\"\nSAVE \"P\",P\nSAVE \"A\",A\n");
  std::string t = read("T.BAS"), p = read("P.BAS"), a = read("A.BAS");
  ASSERT_GT(t.size(), 4u);
  EXPECT_EQ(static_cast<uint8_t>(t[0]), 0xFF);
  EXPECT_EQ(t.substr(t.size() - 3), std::string("\0\0\x1A", 3));  // the end link, Ctrl-Z
  EXPECT_EQ(static_cast<uint8_t>(p[0]), 0xFE);
  EXPECT_EQ(p.size(), t.size());
  // Leaves out the mark and the Ctrl-Z, so it is the body itself that must differ at equal length.
  EXPECT_NE(p.substr(1, p.size() - 2), t.substr(1, t.size() - 2));
  EXPECT_EQ(p.back(), '\x1A');
  EXPECT_EQ(a, kListing + "\x1A");
}

TEST_F(ProgramFiles, ProtectedProgramsRunButDoNotShow) {
  ProcessResult r = run(kProgram + "SAVE \"P\",P\nLOAD \"P\"\nSAVE \"P\",P\nRUN\nSAVE \"Q\"\n");
  EXPECT_NE(r.out.find("X, Y"), std::string::npos);
  EXPECT_NE(r.out.find("SAVE \"Q\"\nIllegal function call"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "Q.BAS"));
  // A new process, so the protection has to come from the file.
  r = run("LOAD \"P\"\nLIST\n");
  EXPECT_NE(r.out.find("LIST\nIllegal function call"), std::string::npos) << r.out;
  r = run("LOAD \"P\"\n10 PRINT 1\n");
  EXPECT_NE(r.out.find("Illegal function call"), std::string::npos) << r.out;
  // NEW drops the protection along with the program.
  r = run("LOAD \"P\"\nNEW\n10 PRINT 1\nLIST\n");
  EXPECT_NE(r.out.find("LIST\n10 PRINT 1\nOk\n"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, AsciiFilesWithEitherLineEnd) {
  // Lines out of order are sorted by number, and the blank last line is no error.
  write("LF.BAS", "20 PRINT \"B\"\n10 PRINT \"A\"\n\n");
  write("CRLF.BAS",
        "10 PRINT \"A\"\r\n20 PRINT \"B\"\r\n\x1A"
        "99 PRINT \"AFTER CTRL-Z\"\r\n");
  write("NOEND.BAS", "10 PRINT \"A\"\n20 PRINT \"B\"");
  for (const char* f : {"LF", "CRLF", "NOEND"}) {
    ProcessResult r = run(std::string("LOAD \"") + f + "\"\nRUN\n");
    EXPECT_NE(r.out.find("RUN\nA\nB\nOk\n"), std::string::npos) << f << "\n" << r.out;
  }
  // A line feed inside a line of a CR LF file continues the line.
  write("CONT.BAS", "10 PRINT \"A\";\n:PRINT \"C\"\r\n");
  ProcessResult r = run("LOAD \"CONT\"\nRUN\n");
  EXPECT_NE(r.out.find("RUN\nAC\n"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, UnnumberedLineStopsTheLoad) {
  write("BAD.BAS", "10 PRINT 1\r\nPRINT 2\r\n30 PRINT 3\r\n");
  ProcessResult r = run("LOAD \"BAD\"\n");
  EXPECT_NE(r.out.find("LOAD \"BAD\"\nDirect statement in file\n"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, LongLineIsALineBufferOverflow) {
  write("LONG.BAS", "10 REM " + std::string(300, 'X') + "\r\n");
  ProcessResult r = run("LOAD \"LONG\"\n");
  EXPECT_NE(r.out.find("Line buffer overflow"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, MergeTakesAsciiAndRefusesTokenized) {
  write("M.BAS", "20 PRINT \"MERGED\"\r\n30 PRINT \"NEW\"\r\n");
  ProcessResult r = run("10 PRINT \"KEPT\"\n20 PRINT \"REPLACED\"\nMERGE \"M\"\nLIST\n");
  EXPECT_NE(r.out.find("LIST\n10 PRINT \"KEPT\"\n20 PRINT \"MERGED\"\n30 PRINT \"NEW\"\nOk\n"),
            std::string::npos)
      << r.out;
  r = run("10 END\nSAVE \"T\"\nMERGE \"T\"\n");
  EXPECT_NE(r.out.find("MERGE \"T\"\nBad file mode"), std::string::npos) << r.out;
  // M.BAS exists and is ASCII, so the error can come only from the option.
  r = run("MERGE \"M\",X\n");
  EXPECT_NE(r.out.find("Syntax error"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, RunAndLoadRStartTheProgram) {
  write("GO.BAS", "10 PRINT \"GO\"\r\n");
  ProcessResult r = run("RUN \"GO\"\nLOAD \"go.bas\",R\n10 RUN \"GO\"\nRUN\n");
  EXPECT_NE(r.out.find("RUN \"GO\"\nGO\nOk\nLOAD \"go.bas\",R\nGO\nOk\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("10 RUN \"GO\"\nRUN\nGO\nOk\n"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, NameAndOptionErrors) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"LOAD \"NOFILE\"", "File not found"},
      {"LOAD \"NODIR\\X\"", "Path not found"},
      {"LOAD \"..\\..\\ETC\\PASSWD\"", "Path not found"},
      {"LOAD \"/etc/passwd\"", "Path not found"},
      {"LOAD \"\"", "Bad file number"},
      {"LOAD \"ABCDEFGHI.TXT\"", "Bad file number"},
      {"LOAD \"Q*\"", "Bad file name"},
      {"LOAD \"LPT1:\"", "Bad file mode"},  // a printer takes no input
      {"LOAD \"COM1:\"", "Bad file name"},  // a machine without the port
      {"LOAD 1", "Type mismatch"},
      {"SAVE \"X\",B", "Syntax error"},
      {"LOAD \"X\",A", "Syntax error"},
      {"SAVE \"NODIR\\X\"", "Path not found"},
  };
  // No file X exists, yet LOAD "X",A gives Syntax error: the option is judged before the file is
  // looked for.
  for (const Case& c : cases) {
    ProcessResult r = run(std::string(c.line) + "\n");
    EXPECT_NE(r.out.find(std::string(c.line) + "\n" + c.message + "\n"), std::string::npos)
        << c.line << "\n"
        << r.out;
  }
  EXPECT_TRUE(names().empty());
}

TEST_F(ProgramFiles, EmptyFileLoadsAnEmptyProgram) {
  run("10 PRINT \"GONE\"\nSAVE \"S\"\n");
  write("EMPTY.BAS", "");
  // S is loaded first so that the empty LIST shows the old program was cleared.
  ProcessResult r = run("LOAD \"S\"\nLOAD \"EMPTY\"\nLIST\n");
  EXPECT_NE(r.out.find("LOAD \"EMPTY\"\nOk\nLIST\nOk\n"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, SaveReplacesTheOldFileOnlyWhenComplete) {
  write("OLD.BAS", "old");
  run("10 PRINT 1\nSAVE \"OLD\",A\n");
  EXPECT_EQ(read("OLD.BAS"), "10 PRINT 1\r\n\x1A");
  EXPECT_EQ(names(), std::vector<std::string>{"OLD.BAS"});
  // A name DOS would not let us write is refused, and nothing is left beside it.
  fs::create_directories(dir_ / "DIR.BAS");
  ProcessResult r = run("10 PRINT 1\nSAVE \"DIR\"\n");
  EXPECT_NE(r.out.find("SAVE \"DIR\"\nPath/File Access Error"), std::string::npos) << r.out;
  EXPECT_EQ(names(), (std::vector<std::string>{"DIR.BAS", "OLD.BAS"}));
}

TEST_F(ProgramFiles, ReadOnlyFileIsNotReplaced) {
  write("RO.BAS", "read-only");
  ::chmod((dir_ / "RO.BAS").c_str(), 0444);
  // Root may write despite mode 0444, so the refusal could not be seen.
  if (::access((dir_ / "RO.BAS").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  // Renaming over a file needs write permission on the folder only, so the file's own mode must be
  // respected separately.
  ProcessResult r = run("10 PRINT 1\nSAVE \"RO\"\n");
  EXPECT_NE(r.out.find("Path/File Access Error"), std::string::npos) << r.out;
  EXPECT_EQ(read("RO.BAS"), "read-only");
  EXPECT_EQ(names(), std::vector<std::string>{"RO.BAS"});
}

TEST_F(ProgramFiles, DamagedTokenizedFilesAreRefused) {
  run("10 PRINT \"ONE\"\n20 PRINT \"TWO\"\n30 PRINT \"THREE\"\nSAVE \"T\"\n");
  std::string t = read("T.BAS");
  std::string swapped = t;
  // Byte 0 is the mark, 1 and 2 the link, 3 the low byte of the line number.
  swapped[3] = 50;  // line 10 becomes line 50, above line 20
  // The 8 bytes cut from CUT are Ctrl-Z, the two-byte end link, the line's closing zero and REE
  // with its quote.
  const std::pair<const char*, std::string> files[] = {
      {"CUT", t.substr(0, t.size() - 8)},  // cut inside line 30
      {"ORDER", swapped},
      {"MARK", "\xFF"},
      {"JUNK", "\xFF" + std::string(3000, '\x7F')},  // no line end anywhere
  };
  for (const auto& [name, bytes] : files) {
    write(std::string(name) + ".BAS", bytes);
    ProcessResult r = run(std::string("LOAD \"") + name + "\"\n");
    EXPECT_NE(r.out.find("\nBad file mode\n"), std::string::npos) << name << "\n" << r.out;
  }
  // This has no line end either, but 70000 bytes exceed a 65536-byte segment, and the size is what
  // gets reported.
  write("BIG.BAS", "\xFF" + std::string(70000, '\x01'));
  ProcessResult r = run("10 PRINT 1\nLOAD \"BIG\"\n");
  EXPECT_NE(r.out.find("Out of memory"), std::string::npos) << r.out;
}

TEST_F(ProgramFiles, StartUpProgram) {
  write("START.BAS", "10 INPUT \"NAME\";N$\r\n20 PRINT \"HI \";N$\r\n");
  // JOE answers the program's INPUT; the first Ok appears only when the program has ended.
  ProcessResult r = run("JOE\nPRINT 2\n", {"START"});
  EXPECT_EQ(r.out, "NAME? JOE\nHI JOE\nOk\nPRINT 2\n 2 \nOk\n");
  r = run("", {"start.bas"});
  EXPECT_EQ(r.out, "NAME? \n");  // the end of the input leaves at once
  // No Ok follows the message: a start-up program that can't be loaded ends the interpreter, still
  // with status 0.
  r = run("", {"MISSING"});
  EXPECT_EQ(r.out, "File not found\n");
  r = run("", {"NOTHERE.BAS", "/F:3"});
  EXPECT_EQ(r.out, "File not found\n");
  fs::create_directories(dir_ / "sub");
  write("sub/p.bas", "10 PRINT \"FROM HOST PATH\"\n");
  // The command line takes host paths, relative or absolute, while a typed LOAD "/etc/passwd" is
  // refused.
  r = run("", {"sub/p.bas"});
  EXPECT_EQ(r.out, "FROM HOST PATH\nOk\n");
  r = run("", {(dir_ / "sub" / "p.bas").string()});
  EXPECT_EQ(r.out, "FROM HOST PATH\nOk\n");
  r = run("", {"sub/none.bas"});
  EXPECT_EQ(r.out, "File not found\n");
  write("BAD.BAS", "PRINT 1\n");
  r = run("", {"BAD"});
  EXPECT_EQ(r.out, "Direct statement in file\n");
}

TEST_F(ProgramFiles, SystemEndsTheInterpreter) {
  // The line after SYSTEM is not even echoed.
  ProcessResult r = run("PRINT 1\nSYSTEM\nPRINT 2\n");
  EXPECT_EQ(r.out, "Ok\nPRINT 1\n 1 \nOk\nSYSTEM\n");
  r = run("10 PRINT \"A\":SYSTEM\n20 PRINT \"B\"\nRUN\n");
  EXPECT_EQ(r.out, "Ok\n10 PRINT \"A\":SYSTEM\n20 PRINT \"B\"\nRUN\nA\n");
  r = run("SYSTEM 1\n");
  EXPECT_NE(r.out.find("Syntax error"), std::string::npos);
}

}  // namespace
}  // namespace tarvic::test
