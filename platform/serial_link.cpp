#include "platform/serial_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace tarvic::platform {

namespace {

constexpr uint8_t kAllLines = modem::kCts | modem::kDsr | modem::kCarrier;

class LoopLink : public SerialLink {
 public:
  bool receive(LinkByte& b) override {
    if (pending_.empty()) return false;
    b = LinkByte{pending_.front(), 0};
    pending_.pop_front();
    return true;
  }
  void send(uint8_t b) override { pending_.push_back(b); }
  // The plug wires RTS to CTS, and DTR to DSR and carrier detect.
  uint8_t modem_status(uint8_t mcr) override {
    uint8_t s = 0;
    if (mcr & modem::kRts) s |= modem::kCts;
    if (mcr & modem::kDtr) s |= modem::kDsr | modem::kCarrier;
    return s;
  }

 private:
  std::deque<uint8_t> pending_;
};

// A link over a host file descriptor: bytes in and out without blocking. What the far side
// cannot take at once waits here and goes at the next poll.
class FdLink : public SerialLink {
 public:
  ~FdLink() override { drop(); }
  bool receive(LinkByte& b) override {
    fill();
    if (in_.empty()) return false;
    b = LinkByte{in_.front(), 0};
    in_.pop_front();
    return true;
  }
  void send(uint8_t b) override {
    if (fd_ < 0) return;  // nobody there: the byte is lost on the wire
    out_.push_back(b);
    drain();
  }
  uint8_t modem_status(uint8_t) override { return fd_ >= 0 ? kAllLines : 0; }
  void poll() override {
    drain();
    fill();
  }

 protected:
  void adopt(int fd) {
    fd_ = fd;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  }
  // The far side has gone: the lines drop, and what was not sent is lost.
  virtual void far_side_gone() { drop(); }
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    out_.clear();
  }
  int fd_ = -1;

 private:
  void fill() {
    while (fd_ >= 0 && in_.size() < 4096) {
      uint8_t buf[256];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        in_.insert(in_.end(), buf, buf + n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) far_side_gone();
      return;
    }
  }
  void drain() {
    while (fd_ >= 0 && !out_.empty()) {
      uint8_t buf[256];
      size_t k = 0;
      while (k < sizeof buf && k < out_.size()) buf[k] = out_[k], ++k;
      ssize_t n = ::write(fd_, buf, k);
      if (n > 0) {
        out_.erase(out_.begin(), out_.begin() + n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) far_side_gone();
      return;
    }
  }
  std::deque<uint8_t> in_, out_;
};

void make_raw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
}

// A pseudo-terminal: the program at the other end opens the path printed at start-up. Its
// end is kept open here too, so that the link stays up while that program comes and goes.
class PtyLink : public FdLink {
 public:
  bool open(const char* name, std::string& error) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
      if (master >= 0) ::close(master);
      return false;
    }
    const char* path = ::ptsname(master);
    slave_ = path ? ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave_ < 0) {
      error = "cannot open the pseudo-terminal's other end";
      ::close(master);
      return false;
    }
    make_raw(slave_);
    adopt(master);
    std::fprintf(stderr, "tarvic: %s is %s\n", name, path);
    return true;
  }
  // Closing the master end throws away what the other program has not read yet: give it up
  // to two seconds to take it (the count must stay 0 for a while: bytes reach the other end's
  // queue a little after they are written).
  ~PtyLink() override {
    for (int i = 0, quiet = 0; i < 200 && slave_ >= 0 && quiet < 5; ++i) {
      int unread = 0;
      if (::ioctl(slave_, FIONREAD, &unread) != 0) break;
      quiet = unread == 0 ? quiet + 1 : 0;
      ::usleep(10000);
    }
    if (slave_ >= 0) ::close(slave_);
  }

 private:
  int slave_ = -1;
};

// Splits "HOST:PORT" at its last colon.
bool split_host_port(const std::string& s, std::string& host, std::string& port) {
  size_t colon = s.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == s.size()) return false;
  host = s.substr(0, colon);
  port = s.substr(colon + 1);
  return true;
}

class TcpLink : public FdLink {
 public:
  bool connect(const std::string& host, const std::string& port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    if (rc != 0) {
      error = "cannot find " + host + ":" + port + ": " + ::gai_strerror(rc);
      return false;
    }
    int fd = -1;
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
      fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
      if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        ::close(fd);
        fd = -1;
      }
    }
    ::freeaddrinfo(list);
    if (fd < 0) {
      error = "cannot connect to " + host + ":" + port + ": " + std::strerror(errno);
      return false;
    }
    adopt(fd);
    return true;
  }
};

// Waits on the loopback address for one connection at a time; when it ends, the next may come.
class ListenLink : public FdLink {
 public:
  bool listen(const char* name, const std::string& port, std::string& error) {
    char* end = nullptr;
    long p = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end || p < 1 || p > 65535) {
      error = "listen needs a port number, not '" + port + "'";
      return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(p));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 1) != 0) {
      error = "cannot listen on 127.0.0.1:" + port + ": " + std::strerror(errno);
      return false;
    }
    std::fprintf(stderr, "tarvic: %s listens on 127.0.0.1:%ld\n", name, p);
    return true;
  }
  ~ListenLink() override {
    if (listener_ >= 0) ::close(listener_);
  }
  void poll() override {
    if (fd_ < 0) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) adopt(fd);
    }
    FdLink::poll();
  }
  uint8_t modem_status(uint8_t mcr) override {
    if (fd_ < 0) poll();
    return FdLink::modem_status(mcr);
  }

 private:
  int listener_ = -1;
};

speed_t host_speed(uint32_t baud) {
  struct Rate {
    uint32_t baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {{75, B75},     {110, B110},   {150, B150},    {300, B300},
                                    {600, B600},   {1200, B1200}, {1800, B1800},  {2400, B2400},
                                    {4800, B4800}, {9600, B9600}, {19200, B19200}};
  for (const Rate& r : kRates)
    if (baud <= r.baud) return r.speed;
  return B19200;
}

// A host serial device: its speed, word length, parity and stop bits follow the UART's line
// settings, and the modem lines are the device's own.
class DeviceLink : public FdLink {
 public:
  bool open(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      error = "cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    if (!::isatty(fd)) {
      error = path + " is not a serial device";
      ::close(fd);
      return false;
    }
    adopt(fd);
    make_raw(fd_);
    return true;
  }
  void configure(uint32_t baud, uint8_t lcr) override {
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return;
    ::cfmakeraw(&t);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB)) | kSizes[lcr & 3] |
                CREAD | CLOCAL;
    if (lcr & 0x04) t.c_cflag |= CSTOPB;
    if (lcr & 0x08) {
      t.c_cflag |= PARENB;
      if (!(lcr & 0x10)) t.c_cflag |= PARODD;  // bit 4 clear: odd (or mark with stick parity)
      if (lcr & 0x20) t.c_cflag |= CMSPAR;
    }
    ::cfsetispeed(&t, host_speed(baud));
    ::cfsetospeed(&t, host_speed(baud));
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
      std::fprintf(stderr, "tarvic: the serial device refuses %u baud with those settings\n", baud);
    }
  }
  uint8_t modem_status(uint8_t mcr) override {
    if (fd_ < 0) return 0;
    int set = TIOCM_DTR | TIOCM_RTS, lines = 0;
    int want = ((mcr & modem::kDtr) ? TIOCM_DTR : 0) | ((mcr & modem::kRts) ? TIOCM_RTS : 0);
    ::ioctl(fd_, TIOCMBIC, &set);
    ::ioctl(fd_, TIOCMBIS, &want);
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return kAllLines;  // a device without modem lines
    uint8_t s = 0;
    if (lines & TIOCM_CTS) s |= modem::kCts;
    if (lines & TIOCM_DSR) s |= modem::kDsr;
    if (lines & TIOCM_RNG) s |= modem::kRing;
    if (lines & TIOCM_CAR) s |= modem::kCarrier;
    return s;
  }
};

}  // namespace

std::unique_ptr<SerialLink> make_serial_link(const std::string& spec, const std::string& name,
                                             std::string& error) {
  if (spec == "loop") return std::make_unique<LoopLink>();
  if (spec == "pty") {
    auto link = std::make_unique<PtyLink>();
    return link->open(name.c_str(), error) ? std::move(link) : nullptr;
  }
  if (spec.rfind("tcp:", 0) == 0) {
    std::string host, port;
    if (!split_host_port(spec.substr(4), host, port)) {
      error = "tcp needs HOST:PORT, not '" + spec.substr(4) + "'";
      return nullptr;
    }
    auto link = std::make_unique<TcpLink>();
    return link->connect(host, port, error) ? std::move(link) : nullptr;
  }
  if (spec.rfind("listen:", 0) == 0) {
    auto link = std::make_unique<ListenLink>();
    return link->listen(name.c_str(), spec.substr(7), error) ? std::move(link) : nullptr;
  }
  if (!spec.empty() && spec[0] == '/') {
    auto link = std::make_unique<DeviceLink>();
    return link->open(spec, error) ? std::move(link) : nullptr;
  }
  error =
      "a serial port is loop, pty, tcp:HOST:PORT, listen:PORT or a device path, not '" + spec + "'";
  return nullptr;
}

}  // namespace tarvic::platform
