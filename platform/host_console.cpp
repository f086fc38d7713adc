#include "platform/host_console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host_signals.h"

namespace tarvic::platform {

HostConsole::HostConsole(int in_fd, int out_fd)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      in_tty_(isatty(in_fd) == 1),
      out_tty_(isatty(out_fd) == 1),
      in_seekable_(::lseek(in_fd, 0, SEEK_CUR) >= 0) {}

HostConsole::~HostConsole() {
  if (pending_out_cr_) outbuf_.push_back('\r');
  pending_out_cr_ = false;
  flush();
}

bool HostConsole::fill() {
  if (in_eof_) return false;
  flush();  // a prompt written before a read must be seen first
  for (;;) {
    // From a pipe or a terminal one byte at a time: what is left belongs to a SHELL child.
    ssize_t n = ::read(in_fd_, inbuf_, in_seekable_ ? sizeof inbuf_ : 1);
    if (n > 0) {
      in_pos_ = 0;
      in_len_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR && !termination_requested()) continue;
    in_eof_ = true;
    return false;
  }
}

void HostConsole::give_back_unread() {
  if (in_seekable_ && in_len_ > in_pos_)
    ::lseek(in_fd_, -static_cast<off_t>(in_len_ - in_pos_), SEEK_CUR);
  in_pos_ = in_len_ = 0;
  in_eof_ = false;  // the child may leave input behind it
}

void HostConsole::write_error_line(std::string_view s) {
  std::string line(s);
  line += '\n';
  const char* p = line.data();
  size_t n = line.size();
  while (n > 0) {
    ssize_t w = ::write(2, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

bool HostConsole::read_byte(uint8_t& b) {
  if (pending_lf_) {
    pending_lf_ = false;
    b = '\n';
    last_in_cr_ = false;
    return true;
  }
  if (in_pos_ == in_len_ && !fill()) return false;
  b = inbuf_[in_pos_++];
  if (b == '\n' && !last_in_cr_ && !in_tty_) {
    // A host line end: deliver CR now and the LF after it, as a DOS text line would read.
    b = '\r';
    pending_lf_ = true;
  }
  last_in_cr_ = (b == '\r');
  return true;
}

void HostConsole::write(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    if (out_tty_) {
      outbuf_.push_back(static_cast<char>(c));
      continue;
    }
    if (pending_out_cr_) {
      pending_out_cr_ = false;
      if (c == '\n') {
        outbuf_.push_back('\n');
        continue;
      }
      outbuf_.push_back('\r');
    }
    if (c == '\r') {
      pending_out_cr_ = true;
      continue;
    }
    outbuf_.push_back(static_cast<char>(c));
  }
  if (outbuf_.size() >= 8192) flush();
}

void HostConsole::flush() {
  size_t done = 0;
  while (done < outbuf_.size()) {
    ssize_t n = ::write(out_fd_, outbuf_.data() + done, outbuf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a closed pipe: the output has nowhere to go
    done += static_cast<size_t>(n);
  }
  outbuf_.clear();
}

}  // namespace tarvic::platform
