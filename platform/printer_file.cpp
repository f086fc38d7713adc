#include "platform/printer_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarvic::platform {

namespace {
constexpr size_t kBufferLimit = 4096;
}  // namespace

PrinterFile::~PrinterFile() {
  flush();
  if (fd_ >= 0) ::close(fd_);
}

bool PrinterFile::write_byte(uint8_t b) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
  }
  buf_.push_back(static_cast<char>(b));
  return buf_.size() < kBufferLimit || flush();
}

bool PrinterFile::flush() {
  size_t done = 0;
  while (fd_ >= 0 && done < buf_.size()) {
    ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      buf_.clear();  // the bytes are lost as on a printer that failed; the error is reported
      return false;
    }
    done += static_cast<size_t>(n);
  }
  buf_.clear();
  return true;
}

}  // namespace tarvic::platform
