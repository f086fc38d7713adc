// DOS handles 0 and 1 on the host's standard input and output. Host text ends lines with LF:
// on input an LF not preceded by CR reads as CR LF's CR (it ends a line); on output CR LF
// reaches a non-terminal standard output as LF, as a C runtime's text mode would do it. A
// terminal gets the bytes as they are.
#pragma once
#include <cstdint>
#include <string>

namespace tarvic::platform {

class HostConsole {
 public:
  HostConsole(int in_fd = 0, int out_fd = 1);
  ~HostConsole();
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  bool stdin_is_terminal() const { return in_tty_; }
  bool stdout_is_terminal() const { return out_tty_; }
  // The host descriptors behind handles 0 and 1 (a program SHELL starts inherits them).
  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }
  // The front end decides what the handles are: the console devices (keyboard and screen), or
  // the host's streams taken as redirected files whatever they are.
  void set_console_devices(bool in, bool out) {
    in_tty_ = in;
    out_tty_ = out;
  }

  // One byte from handle 0; false at the end of input.
  bool read_byte(uint8_t& b);
  // Bytes to handle 1 (buffered; flushed at every read and at exit).
  void write(const uint8_t* p, size_t n);
  void write(std::string_view s) { write(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  void flush();
  // Returns the bytes read ahead but not yet taken to the input, so that a program SHELL starts
  // on handle 0 reads on from there (as a DOS child inheriting the handle would). Input that
  // cannot be moved back in (a pipe) is read a byte at a time, so nothing is ever ahead.
  void give_back_unread();
  // A line to the host's standard error (never buffered, never redirected by tarvic).
  void write_error_line(std::string_view s);

 private:
  bool fill();
  int in_fd_, out_fd_;
  bool in_tty_, out_tty_;
  bool in_seekable_;  // a file: read-ahead can be given back
  uint8_t inbuf_[4096];
  size_t in_pos_ = 0, in_len_ = 0;
  bool in_eof_ = false;
  bool last_in_cr_ = false;      // the previous input byte was CR (so an LF after it is plain)
  bool pending_lf_ = false;      // an LF was turned into CR; its LF half is delivered next
  bool pending_out_cr_ = false;  // a CR waits to see whether LF follows
  std::string outbuf_;
};

}  // namespace tarvic::platform
