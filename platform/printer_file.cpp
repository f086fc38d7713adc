#include "platform/printer_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace tarvic::platform {

namespace {
constexpr size_t kBufferLimit = 4096;
}  // namespace

PrinterFile::~PrinterFile() {
  end_job();
  if (fd_ >= 0) ::close(fd_);
}

bool PrinterFile::open_target() {
  if (!is_pipe()) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  std::string command = path_.substr(1);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return false;
  }
  child_ = pid;
  fd_ = fds[1];
  return true;
}

PrinterStatus PrinterFile::put(uint8_t b) {
  if (fd_ < 0) {
    failed_ = false;
    if (!open_target()) return PrinterStatus::Unavailable;
  }
  if (failed_) {  // reported once; the next byte tries again
    failed_ = false;
    return PrinterStatus::IoError;
  }
  buf_.push_back(static_cast<char>(b));
  // A line goes out at its end, so that a failing target is reported by the statement that
  // printed the line.
  if ((b != '\n' && buf_.size() < kBufferLimit) || flush()) return PrinterStatus::Ready;
  failed_ = false;
  return PrinterStatus::IoError;
}

bool PrinterFile::flush() {
  size_t done = 0;
  while (fd_ >= 0 && done < buf_.size()) {
    ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      buf_.clear();  // the bytes are lost as on a printer that failed; the error is reported
      failed_ = true;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  buf_.clear();
  return !failed_;
}

bool PrinterFile::close_pipe() {
  ::close(fd_);
  fd_ = -1;
  int status = 0;
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrinterFile::end_job() {
  bool ok = flush();  // a file that refused the bytes reports it at its next byte
  if (fd_ >= 0 && child_ >= 0) {
    ok = close_pipe() && ok;
    failed_ = false;  // the next job starts the command afresh
  }
  return ok;
}

}  // namespace tarvic::platform
