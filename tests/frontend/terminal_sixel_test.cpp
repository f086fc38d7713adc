// The terminal in a graphics mode, at a terminal that draws sixels: tarvic asks (ESC [ c),
// the terminal answers with attribute 4, and SCREEN 3's picture comes as sixels scaled to the
// terminal's pixel size. The terminal here is a pseudo-terminal the test answers for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sixel/sixel.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "frontend/window_scale.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

class PtyTarvic {
 public:
  PtyTarvic() {
    winsize ws{25, 80, 800, 500};
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      const std::string bin = tarvic_binary();
      execl(bin.c_str(), bin.c_str(), "--display", "terminal", "--state", "none", nullptr);
      _exit(127);
    }
  }
  ~PtyTarvic() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  // Reads until `what` has come (after `from`), answering the device-attributes query as a
  // sixel terminal does; false after 20 s.
  bool wait_for(const std::string& what, size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out_.find(what, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      out_.append(buf, static_cast<size_t>(n));
      for (size_t at; (at = out_.find("\x1b[c", answered_)) != std::string::npos;) {
        answered_ = at + 3;
        type("\x1b[?62;4;22c");
      }
    }
    return true;
  }
  void type(const std::string& s) {
    EXPECT_EQ(write(master_, s.data(), s.size()), ssize_t(s.size()));
  }
  int wait_exit() {
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      char buf[4096];
      while (read(master_, buf, sizeof buf) > 0) {
      }
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(100000);
    }
    return -1;
  }
  const std::string& out() const { return out_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string out_;
  size_t answered_ = 0;
};

TEST(TerminalSixels, GraphicsModesAreDrawnAsSixelsWhereTheTerminalDrawsThem) {
  PtyTarvic t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for("Ok")) << t.out();
  t.type("SCREEN 3:PRINT \"SIX\"\r");
  ASSERT_TRUE(t.wait_for("\x1b[c")) << "no device-attributes query";
  const size_t query = t.out().find("\x1b[c");
  ASSERT_TRUE(t.wait_for("\x1bP", query)) << "no sixels after the answer";
  const size_t start = t.out().find("\x1bP", query);
  ASSERT_TRUE(t.wait_for("\x1b\\", start)) << "the sixels do not end";
  std::string sixels = t.out().substr(start, t.out().find("\x1b\\", start) + 2 - start);
  unsigned char *pixels = nullptr, *palette = nullptr;
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixels.data()),
                                               static_cast<int>(sixels.size()), &pixels, &w, &h,
                                               &palette, &n, nullptr)));
  std::free(pixels);
  std::free(palette);
  // SCREEN 3's 256 x 212 at the whole-number scale that fits 800 x 500 pixels.
  const frontend::Placement pl = frontend::place_picture(256, 212, 53, 48, 800, 500);
  EXPECT_EQ(w, 256 * pl.scale_x);
  EXPECT_EQ(h, 212 * pl.scale_y);
  t.type("SYSTEM\r");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
}  // namespace tarvic::test
