// The machine-state file: reading with every size checked, atomic writing (see the header).
#include "platform/machine_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tarvic::platform {

namespace {

constexpr char kMagic[8] = {'T', 'A', 'R', 'V', 'I', 'C', 'M', 'S'};
constexpr uint16_t kVersion = 1;
constexpr uint32_t kHeaderBytes = 32;
constexpr uint32_t kFileBytes = kHeaderBytes + Vdp::kMemorySize + Vdp::kRegisters;

// CRC-32 (reflected, polynomial 0xEDB88320) a byte at a time through a table: the state file is
// 128 KB, checked at every start and written at every exit.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t crc = b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    t[b] = crc;
  }
  return t;
}();

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = (crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFF];
  return ~crc;
}

uint32_t payload_crc(const Vdp::MemoryBytes& memory, const Vdp::RegisterBytes& regs) {
  return crc32(regs.data(), regs.size(), crc32(memory.data(), memory.size()));
}

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return get16(b, at) | uint32_t{get16(b, at + 2)} << 16;
}

// Reads at most `limit` bytes of the file; false when it cannot be opened or read.
bool read_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  out.resize(limit);
  size_t got = 0;
  while (got < limit) {
    ssize_t n = ::read(fd, out.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return true;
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

// What went wrong with the file's bytes, or "" when they are a state of this version.
std::string check(const std::vector<uint8_t>& b) {
  if (b.size() < kHeaderBytes || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    return "not a machine-state file";
  }
  if (get16(b, 8) != kVersion) return "version " + std::to_string(get16(b, 8)) + " unknown";
  if (get16(b, 10) != kHeaderBytes || get32(b, 12) != Vdp::kMemorySize ||
      get32(b, 16) != Vdp::kRegisters) {
    return "sizes differ from this machine's";
  }
  if (b.size() != kFileBytes) return "truncated or of the wrong size";
  uint32_t crc = crc32(b.data() + kHeaderBytes, Vdp::kMemorySize + Vdp::kRegisters);
  if (crc != get32(b, 24)) return "checksum does not match";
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
  std::vector<uint8_t> bytes;
  int err = 0;
  if (!read_file(path, kFileBytes + 1, bytes, err)) {
    if (err == ENOENT) return StateLoad::Missing;
    why = std::strerror(err);
    return StateLoad::Damaged;
  }
  why = check(bytes);
  if (!why.empty()) return StateLoad::Damaged;
  std::memcpy(vdp.memory().data(), bytes.data() + kHeaderBytes, Vdp::kMemorySize);
  Vdp::RegisterBytes regs;
  std::memcpy(regs.data(), bytes.data() + kHeaderBytes + Vdp::kMemorySize, regs.size());
  vdp.restore(regs, get32(bytes, 20));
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
  std::vector<uint8_t> b(kFileBytes, 0);
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  put16(b, 8, kVersion);
  put16(b, 10, kHeaderBytes);
  put32(b, 12, Vdp::kMemorySize);
  put32(b, 16, Vdp::kRegisters);
  put32(b, 20, vdp.address());
  put32(b, 24, payload_crc(vdp.memory(), vdp.registers()));
  std::memcpy(b.data() + kHeaderBytes, vdp.memory().data(), Vdp::kMemorySize);
  std::memcpy(b.data() + kHeaderBytes + Vdp::kMemorySize, vdp.registers().data(), Vdp::kRegisters);

  std::string temp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, b.data(), b.size()) && ::fsync(fd) == 0;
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
