// The standard printer (DOS handle 4) on the host: the bytes go to a host file, created on the
// first byte written (so a run that prints nothing leaves no file) and flushed when the printer
// is released and at exit.
#pragma once
#include <cstdint>
#include <string>

namespace tarvic::platform {

class PrinterFile {
 public:
  static constexpr const char* kDefaultPath = "tarvic.prn";

  PrinterFile() = default;
  ~PrinterFile();
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  // Where the printer writes; takes effect at the next open.
  void set_path(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }

  // One byte to the printer; false when the host file cannot be created or written.
  bool write_byte(uint8_t b);
  // Writes out what is buffered; false when the host refuses it.
  bool flush();

 private:
  std::string path_ = kDefaultPath;
  int fd_ = -1;
  std::string buf_;
};

}  // namespace tarvic::platform
