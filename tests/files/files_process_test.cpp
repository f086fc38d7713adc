// Files across interpreter runs and between two interpreters: records written in one run and
// read back in the next, byte for byte; host text files; locks that another process sees; the
// files an interrupted interpreter closes; the fault switch; paths that would leave the drive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

class FilesProcess : public ::testing::Test {
 protected:
  FilesProcess() {
    dir_ = fs::temp_directory_path() /
           ("tarvic_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "drive");
  }
  ~FilesProcess() override { fs::remove_all(dir_); }

  fs::path drive() const { return dir_ / "drive"; }

  // One run of tarvic in the drive's folder with these typed lines; its output.
  std::string run(const std::string& lines, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{tarvic_binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = run_process(argv, lines, 20, drive().string());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  std::string file(const std::string& name) const {
    std::ifstream f(drive() / name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void write_file(const std::string& name, const std::string& bytes) const {
    std::ofstream f(drive() / name, std::ios::binary);
    f << bytes;
  }

  fs::path dir_;
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A tarvic kept running with its standard input open: lines go in as they are sent.
class Running {
 public:
  explicit Running(const fs::path& cwd) {
    int in[2], out[2];
    // Close-on-exec: a second Running must not hold this one's input open.
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      std::string bin = tarvic_binary();
      execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Running() {
    if (in_ >= 0) close(in_);
    close(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void send(const std::string& line) {
    ASSERT_EQ(write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // Reads the output until it holds `text` (or 10 seconds pass).
  bool wait_for(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!contains(seen_, text)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[1024];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return contains(seen_, text);
      seen_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // Waits for the end; the exit status.
  int finish() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  void signal(int sig) { kill(pid_, sig); }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string seen_;
};

TEST_F(FilesProcess, RandomRecordsReadBackInTheNextRunByteForByte) {
  run("10 OPEN \"R.DAT\" FOR RANDOM AS #1 LEN=10\n"
      "20 FIELD #1, 4 AS N$, 6 AS T$\n"
      "30 FOR I=1 TO 3:LSET N$=MKS$(I/4):LSET T$=CHR$(64+I)+\"x\":PUT #1,I:NEXT\n"
      "40 CLOSE\nRUN\n");
  // 0.25, 0.5 and 0.75 as singles (exponent last, low byte first), then the padded text.
  std::string expected = std::string("\x00\x00\x00\x7F", 4) + "Ax    " +
                         std::string("\x00\x00\x00\x80", 4) + "Bx    " +
                         std::string("\x00\x00\x40\x80", 4) + "Cx    ";
  EXPECT_EQ(file("R.DAT"), expected);
  std::string out =
      run("10 OPEN \"R.DAT\" FOR RANDOM AS #1 LEN=10\n"
          "20 FIELD #1, 4 AS N$, 6 AS T$\n"
          "30 PRINT LOF(1);LOC(1)\n"
          "40 GET #1,2:PRINT CVS(N$);T$;LOC(1);EOF(1)\n"
          "50 GET #1:GET #1:PRINT CVS(N$);LOC(1);EOF(1)\n"
          "60 CLOSE\nRUN\n");
  EXPECT_TRUE(contains(out, " 30  0 \n .5 Bx     2  0 \n 0  4 -1 \n")) << out;
}

TEST_F(FilesProcess, SequentialFileLeftOpenAtSystemReadsBackByInputAndLineInput) {
  run("OPEN \"O\",#1,\"S.TXT\"\nPRINT #1, 1.5;\"A B\"\nWRITE #1, \"Q,R\", -2\nSYSTEM\n");
  EXPECT_EQ(file("S.TXT"), " 1.5 A B\r\n\"Q,R\",-2\r\n\x1A");
  std::string out =
      run("10 OPEN \"I\",#1,\"S.TXT\":INPUT #1, A, B$:LINE INPUT #1, L$:PRINT A;B$;\"|\";L$\n"
          "20 PRINT EOF(1):CLOSE\nRUN\n");
  EXPECT_TRUE(contains(out, " 1.5 A B|\"Q,R\",-2\n-1 \n")) << out;
}

TEST_F(FilesProcess, HostTextFileWithLineFeedsReadsAsLines) {
  write_file("HOST.TXT", "first line\n\nthird, with comma\n42\n");
  std::string out =
      run("10 OPEN \"I\",#1,\"host.txt\"\n"
          "20 FOR I=1 TO 3:LINE INPUT #1, L$:PRINT \"[\";L$;\"]\":NEXT\n"
          "30 INPUT #1, N:PRINT N;EOF(1):CLOSE\nRUN\n");
  EXPECT_TRUE(contains(out, "[first line]\n[]\n[third, with comma]\n 42 -1 \n")) << out;
}

TEST_F(FilesProcess, ARecordLockedByOneInterpreterIsPermissionDeniedInAnother) {
  write_file("L.DAT", std::string(40, 'z'));
  Running holder(drive());
  holder.send("OPEN \"R\",#1,\"L.DAT\",10:LOCK #1, 2:PRINT \"LOCK\";\"ED\"\n");
  ASSERT_TRUE(holder.wait_for("LOCKED"));
  struct Case {
    const char* statement;
    bool denied;
  };
  const Case cases[] = {
      {"LOCK #1, 2", true}, {"LOCK #1, 1 TO 3", true}, {"LOCK #1", true},
      {"GET #1, 2", true},  {"LOCK #1, 3", false},     {"GET #1, 1", false},
  };
  for (const Case& c : cases) {
    std::string out = run(std::string("OPEN \"R\",#1,\"L.DAT\",10:") + c.statement + "\n");
    EXPECT_EQ(contains(out, "Permission Denied"), c.denied) << c.statement << "\n" << out;
  }
  holder.send("UNLOCK #1, 2:PRINT \"FREE\";\"D\"\n");
  ASSERT_TRUE(holder.wait_for("FREED"));
  EXPECT_FALSE(contains(run("OPEN \"R\",#1,\"L.DAT\",10:LOCK #1, 2\n"), "Permission Denied"));
  EXPECT_EQ(holder.finish(), 0);
}

TEST_F(FilesProcess, AFileOpenedLockReadWriteIsRefusedToAnother) {
  write_file("X.DAT", "data");
  Running holder(drive());
  holder.send("OPEN \"X.DAT\" FOR RANDOM LOCK READ WRITE AS #1:PRINT \"HEL\";\"D\"\n");
  ASSERT_TRUE(holder.wait_for("HELD"));
  EXPECT_TRUE(contains(run("OPEN \"X.DAT\" FOR INPUT AS #1\n"), "Permission Denied"));
  EXPECT_EQ(holder.finish(), 0);
  EXPECT_FALSE(contains(run("OPEN \"X.DAT\" FOR INPUT AS #1\n"), "Permission Denied"));
}

TEST_F(FilesProcess, ProgramFilesShareAsTheirOpenModesSay) {
  // SAVE shuts every other program out, LOAD and MERGE shut out writers only.
  write_file("P.BAS", "10 PRINT \"OLD\"\r\n\x1a");
  struct Case {
    const char* holder_open;
    const char* statement;
    bool denied;
  };
  const Case cases[] = {
      {"OPEN \"I\",#1,\"P.BAS\"", "10 END\nSAVE \"P\"", true},
      {"OPEN \"P.BAS\" FOR INPUT SHARED AS #1", "10 END\nSAVE \"P\"", true},
      {"OPEN \"P.BAS\" FOR INPUT SHARED AS #1", "LOAD \"P\"", false},
      {"OPEN \"P.BAS\" FOR RANDOM SHARED AS #1", "LOAD \"P\"", true},
      {"OPEN \"P.BAS\" FOR RANDOM SHARED AS #1", "MERGE \"P\"", true},
  };
  for (const Case& c : cases) {
    Running holder(drive());
    holder.send(std::string(c.holder_open) + ":PRINT \"HEL\";\"D\"\n");
    ASSERT_TRUE(holder.wait_for("HELD"));
    std::string out = run(std::string(c.statement) + "\n");
    EXPECT_EQ(contains(out, "Permission Denied"), c.denied) << c.holder_open << "\n" << out;
    EXPECT_EQ(holder.finish(), 0);
  }
  EXPECT_FALSE(contains(run("10 END\nSAVE \"P\"\n"), "Permission Denied"));
}

TEST_F(FilesProcess, TerminationSignalsCloseTheFilesFirst) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Running r(drive());
    r.send("OPEN \"O\",#1,\"T.TXT\":PRINT #1, \"unsaved\":PRINT \"WAIT\";\"ING\"\n");
    ASSERT_TRUE(r.wait_for("WAITING"));
    r.signal(sig);
    EXPECT_EQ(r.finish(), 0);
    EXPECT_EQ(file("T.TXT"), "unsaved\r\n\x1A") << sig;
  }
}

// SIGINT and SIGQUIT from outside end as SIGTERM does, with the status a shell expects of a
// program they stopped; waiting for a line and running a program alike.
TEST_F(FilesProcess, InterruptAndQuitCloseTheFilesFirst) {
  struct Case {
    int sig, status;
    const char* lines;
  } cases[] = {
      {SIGINT, 130, "OPEN \"O\",#1,\"T.TXT\":PRINT #1, \"unsaved\":PRINT \"WAIT\";\"ING\"\n"},
      {SIGQUIT, 131, "OPEN \"O\",#1,\"T.TXT\":PRINT #1, \"unsaved\":PRINT \"WAIT\";\"ING\"\n"},
      {SIGINT, 130,
       "10 OPEN \"O\",#1,\"T.TXT\":PRINT #1, \"unsaved\"\n20 PRINT \"WAIT\";\"ING\":GOTO 20\n"
       "RUN\n"},
  };
  for (const Case& c : cases) {
    Running r(drive());
    r.send(c.lines);
    ASSERT_TRUE(r.wait_for("WAITING"));
    r.signal(c.sig);
    EXPECT_EQ(r.finish(), c.status) << c.sig;
    EXPECT_EQ(file("T.TXT"), "unsaved\r\n\x1A") << c.sig;
  }
}

// Eight interpreters appending to one file at once: each buffer a writer writes arrives whole
// at the end (lines may meet another writer's at a 128-byte buffer's edge), none is lost or
// overwritten, and the file ends with one end mark.
TEST_F(FilesProcess, ConcurrentAppendsLoseNoWrite) {
  constexpr int kWriters = 8, kLines = 400;
  constexpr size_t kBuffer = 128;
  std::vector<std::unique_ptr<Running>> writers;
  std::vector<std::string> streams(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<Running>(drive()));
    for (int i = 1; i <= kLines; ++i)
      streams[w] += "W" + std::to_string(w) + " line " + std::to_string(i) + " \r\n";
  }
  for (int w = 0; w < kWriters; ++w)
    writers[w]->send("OPEN \"A\",#1,\"LOG.TXT\":FOR I=1 TO " + std::to_string(kLines) +
                     ":PRINT #1,\"W" + std::to_string(w) + " line\";I:NEXT:CLOSE\n");
  for (auto& w : writers) EXPECT_EQ(w->finish(), 0);
  std::string text = file("LOG.TXT");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\x1A');
  text.pop_back();
  // Take the file apart again, one writer's next buffer at a time.
  std::vector<size_t> taken(kWriters, 0);
  for (size_t at = 0; at < text.size();) {
    bool found = false;
    for (int w = 0; w < kWriters && !found; ++w) {
      std::string next = streams[w].substr(taken[w], kBuffer);
      if (!next.empty() && text.compare(at, next.size(), next) == 0) {
        taken[w] += next.size();
        at += next.size();
        found = true;
      }
    }
    ASSERT_TRUE(found) << "no writer's buffer at byte " << at;
  }
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(taken[w], streams[w].size()) << w;
}

// One writer closes (its end mark) while another still appends: the mark does not stay between
// their lines, so a reader sees every line.
TEST_F(FilesProcess, AnEndMarkLeftByAnotherWriterIsNotKeptInTheMiddle) {
  Running first(drive()), second(drive());
  first.send("OPEN \"A\",#1,\"LOG.TXT\":PRINT #1,STRING$(130,\"a\"):PRINT \"ONE\";\"DONE\"\n");
  ASSERT_TRUE(first.wait_for("ONEDONE"));
  second.send("OPEN \"A\",#1,\"LOG.TXT\":PRINT #1,\"b\":CLOSE:PRINT \"TWO\";\"DONE\"\n");
  ASSERT_TRUE(second.wait_for("TWODONE"));
  first.send("PRINT #1,\"c\":CLOSE\n");
  EXPECT_EQ(first.finish(), 0);
  EXPECT_EQ(second.finish(), 0);
  std::string text = file("LOG.TXT");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\x1A'), 1) << text;
  std::string out =
      run("OPEN \"I\",#1,\"LOG.TXT\":WHILE NOT EOF(1):LINE INPUT #1,A$:"
          "PRINT LEN(A$);:WEND\n");
  // The first writer's line was cut by its buffer: "b" came between its two parts.
  EXPECT_TRUE(contains(out, " 129  2  1 \n")) << out;
}

// SAVE's new file reaches the disk before it replaces the old program, and the folder after:
// seen as the system calls made, where strace is installed.
TEST_F(FilesProcess, SaveSyncsTheFileAndTheFolderAroundTheRename) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace not installed";
  const std::string log = (dir_ / "trace.log").string();
  ProcessResult r = run_process({"/usr/bin/strace", "-f", "-e", "trace=fsync,rename,renameat2",
                                 "-o", log, tarvic_binary(), "--state", "none"},
                                "10 PRINT 1\nSAVE \"P\"\nSAVE \"P\"\n", 20, drive().string());
  ASSERT_FALSE(r.timed_out);
  std::ifstream f(log);
  std::vector<std::string> calls;
  for (std::string line; std::getline(f, line);) {
    if (contains(line, "fsync(")) calls.push_back("fsync");
    if (contains(line, "rename") && contains(line, "P.BAS")) calls.push_back("rename");
  }
  if (calls.empty()) GTEST_SKIP() << "strace could not trace here";
  const std::vector<std::string> each = {"fsync", "rename", "fsync"};
  std::vector<std::string> want;
  for (int i = 0; i < 2; ++i) want.insert(want.end(), each.begin(), each.end());
  EXPECT_EQ(calls, want);
}

TEST_F(FilesProcess, DiskFullLeavesTheBuffersWrittenBefore) {
  std::string out =
      run("10 OPEN \"O\",#1,\"F.TXT\"\n20 FOR I=1 TO 40:PRINT #1, \"LINE\";I:NEXT\n"
          "RUN\n",
          {"--fault=disk-full:1"});
  EXPECT_TRUE(contains(out, "Disk full")) << out;
  std::string bytes = file("F.TXT");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 20), "LINE 1 \r\nLINE 2 \r\nLI");
  // The file is closed and can be opened again.
  EXPECT_TRUE(contains(run("OPEN \"I\",#1,\"F.TXT\":PRINT LOF(1)\n"), " 128 \n"));
}

TEST_F(FilesProcess, AppendCreatesAMissingFile) {
  run("OPEN \"A\",#1,\"NEW.TXT\":PRINT #1, \"one\":CLOSE\n");
  EXPECT_EQ(file("NEW.TXT"), "one\r\n\x1A");
}

TEST_F(FilesProcess, PathsThatWouldLeaveTheDriveAreRefused) {
  write_file("../OUTSIDE.TXT", "outside");
  fs::create_symlink(dir_ / "OUTSIDE.TXT", drive() / "LINK.TXT");
  const char* cases[] = {
      "OPEN \"..\\OUTSIDE.TXT\" FOR OUTPUT AS #1",
      "OPEN \"..\\..\\X\" FOR OUTPUT AS #1",
      "OPEN \"LINK.TXT\" FOR OUTPUT AS #1",
      "OPEN \"LINK.TXT\" FOR INPUT AS #1",
  };
  for (const char* c : cases) {
    std::string out = run(std::string(c) + "\n");
    EXPECT_TRUE(contains(out, "Path not found")) << c << "\n" << out;
  }
  std::string abs = "OPEN \"" + (dir_ / "OUTSIDE.TXT").string() + "\" FOR OUTPUT AS #1\n";
  EXPECT_TRUE(contains(run(abs), "Path not found"));
  EXPECT_EQ(file("../OUTSIDE.TXT"), "outside");
  EXPECT_FALSE(fs::exists(dir_ / "X"));
}

}  // namespace
}  // namespace tarvic::test
