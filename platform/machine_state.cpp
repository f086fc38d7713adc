// The machine-state file: reading with every size checked, atomic writing (see the header).
#include "platform/machine_state.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarvic::platform {

namespace {

constexpr char kMagic[8] = {'T', 'A', 'R', 'V', 'I', 'C', 'M', 'S'};
constexpr uint16_t kVersion = 1;
constexpr uint32_t kHeaderBytes = 32;
constexpr uint32_t kFileBytes = kHeaderBytes + Vdp::kMemorySize + Vdp::kRegisters;
using Header = std::array<uint8_t, kHeaderBytes>;

// CRC-32 (reflected, polynomial 0xEDB88320) eight bytes at a time: table k holds the CRC of a
// byte followed by k zero bytes. The state file is 128 KB, checked at every start and at every
// exit; a byte at a time this was 2.4 million instructions a run.
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t crc = b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    t[0][b] = crc;
  }
  for (int k = 1; k < 8; ++k) {
    for (uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
  return t;
}();

uint32_t load32(const uint8_t* p) {
  return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  const auto& t = kCrcTables;
  crc = ~crc;
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo = crc ^ load32(p), hi = load32(p + 4);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFF];
  return ~crc;
}

uint32_t payload_crc(const uint8_t* memory, const uint8_t* regs) {
  return crc32(regs, Vdp::kRegisters, crc32(memory, Vdp::kMemorySize));
}

void put16(Header& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Header& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t get16(const Header& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t get32(const Header& b, size_t at) {
  return get16(b, at) | uint32_t{get16(b, at + 2)} << 16;
}

// The file's pieces in order: the header, the display memory, the registers.
struct Pieces {
  std::array<iovec, 3> parts;
  Pieces(Header& header, uint8_t* memory, uint8_t* regs)
      : parts{iovec{header.data(), kHeaderBytes}, iovec{memory, Vdp::kMemorySize},
              iovec{regs, Vdp::kRegisters}} {}
};

// Reads the file straight into the pieces, and one byte more to see that it ends there; the
// bytes read in all, or -1 with errno when it cannot be opened or read.
ssize_t read_pieces(const std::string& path, Pieces& pieces) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  uint8_t extra = 0;
  std::array<iovec, 4> wanted{pieces.parts[0], pieces.parts[1], pieces.parts[2], iovec{&extra, 1}};
  size_t got = 0, part = 0;
  int err = 0;
  while (part < wanted.size()) {
    ssize_t n = ::readv(fd, wanted.data() + part, static_cast<int>(wanted.size() - part));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    // Past the pieces that are full; the next one goes on where this read left it.
    for (size_t left = static_cast<size_t>(n); part < wanted.size() && left > 0;) {
      size_t take = std::min(left, wanted[part].iov_len);
      wanted[part].iov_base = static_cast<uint8_t*>(wanted[part].iov_base) + take;
      wanted[part].iov_len -= take;
      left -= take;
      if (wanted[part].iov_len == 0) ++part;
    }
  }
  ::close(fd);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return static_cast<ssize_t>(got);
}

bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// True when the file at `path` holds exactly these pieces: read a block at a time, never more
// than its size.
bool file_holds(const std::string& path, const Pieces& pieces) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<uint8_t, 16384> block;
  size_t part = 0, at = 0;  // where in which piece the next byte read is compared
  bool same = true;
  while (same) {
    ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (size_t done = 0, got = static_cast<size_t>(n); same && done < got;) {
      if (part == pieces.parts.size()) {
        same = false;  // longer than ours
        break;
      }
      const iovec& p = pieces.parts[part];
      size_t take = std::min(got - done, p.iov_len - at);
      same =
          std::memcmp(block.data() + done, static_cast<const uint8_t*>(p.iov_base) + at, take) == 0;
      done += take;
      at += take;
      if (at == p.iov_len) {
        ++part;
        at = 0;
      }
    }
  }
  ::close(fd);
  return same && part == pieces.parts.size();
}

// What went wrong with the file's bytes, or "" when they are a state of this version.
std::string check(const Header& b, size_t size, const uint8_t* memory, const uint8_t* regs) {
  if (size < kHeaderBytes || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    return "not a machine-state file";
  }
  if (get16(b, 8) != kVersion) return "version " + std::to_string(get16(b, 8)) + " unknown";
  if (get16(b, 10) != kHeaderBytes || get32(b, 12) != Vdp::kMemorySize ||
      get32(b, 16) != Vdp::kRegisters) {
    return "sizes differ from this machine's";
  }
  if (size != kFileBytes) return "truncated or of the wrong size";
  if (payload_crc(memory, regs) != get32(b, 24)) return "checksum does not match";
  return "";
}

}  // namespace

std::string default_machine_state_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/tarvic/machine-state";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/state/tarvic/machine-state";
  return "";
}

std::string machine_state_path(const std::string& option) {
  if (option.empty()) return default_machine_state_path();
  if (option == "none") return "";
  return option;
}

StateLoad load_machine_state(const std::string& path, Vdp& vdp, std::string& why) {
  vdp.power_on();
  Header header{};
  Vdp::RegisterBytes regs{};
  Pieces pieces(header, vdp.memory().data(), regs.data());
  ssize_t got = read_pieces(path, pieces);
  if (got < 0) {
    int err = errno;
    vdp.power_on();  // nothing half-loaded
    if (err == ENOENT) return StateLoad::Missing;
    why = std::strerror(err);
    return StateLoad::Damaged;
  }
  why = check(header, static_cast<size_t>(got), vdp.memory().data(), regs.data());
  if (!why.empty()) {
    vdp.power_on();
    return StateLoad::Damaged;
  }
  vdp.restore(regs, get32(header, 20));
  return StateLoad::Loaded;
}

bool save_machine_state(const std::string& path, const Vdp& vdp, std::string& why,
                        bool make_folder) {
  namespace fs = std::filesystem;
  fs::path target(path);
  if (make_folder && target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
  }
  Header header{};
  std::memcpy(header.data(), kMagic, sizeof kMagic);
  put16(header, 8, kVersion);
  put16(header, 10, kHeaderBytes);
  put32(header, 12, Vdp::kMemorySize);
  put32(header, 16, Vdp::kRegisters);
  put32(header, 20, vdp.address());
  put32(header, 24, payload_crc(vdp.memory().data(), vdp.registers().data()));
  // The pieces are only read from (iovec has no const form).
  Vdp::RegisterBytes regs = vdp.registers();
  Pieces pieces(header, const_cast<uint8_t*>(vdp.memory().data()), regs.data());
  // A run that left the display processor as it found it (every run in a pipe that draws
  // nothing) would write the same bytes again: the two flushes to disk that takes were most of
  // such a run's exit. The file is left as it is, which is what writing it would leave.
  if (file_holds(path, pieces)) return true;

  std::string temp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (const iovec& p : pieces.parts) {
    ok = ok && write_all(fd, static_cast<const uint8_t*>(p.iov_base), p.iov_len);
  }
  ok = ok && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    why = std::strerror(err ? err : EIO);
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void restore_machine_state(const std::string& path, Vdp& vdp, const char* program) {
  if (path.empty()) return;
  std::string why;
  if (load_machine_state(path, vdp, why) == StateLoad::Damaged) {
    std::fprintf(stderr, "%s: machine state %s ignored (%s): starting from power-on state\n",
                 program, path.c_str(), why.c_str());
  }
}

bool keep_machine_state(const std::string& path, const Vdp& vdp, const char* program,
                        bool make_folder) {
  if (path.empty()) return true;
  std::string why;
  if (save_machine_state(path, vdp, why, make_folder)) return true;
  std::fprintf(stderr, "%s: cannot write machine state %s: %s\n", program, path.c_str(),
               why.c_str());
  return false;
}

}  // namespace tarvic::platform
