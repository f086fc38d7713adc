// A printer of the stand-in machine on the host: its bytes go to a host file, or through a pipe
// to a host command ("|lp"). The target is opened at the first byte (so a run that prints
// nothing leaves no file); a file stays open for the run and is flushed at each job's end, a
// command gets one job: it is started at the first byte and its input is closed (and the
// command waited for) when the job ends (the printer is released) and when tarvic ends.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tarvic::platform {

// The status a printer write reports, as the parallel port's status reads.
enum class PrinterStatus : uint8_t {
  Ready = 0,
  Unavailable = 1,  // the target cannot be opened or started
  IoError = 4,      // the target refused the bytes (a full disk, a command that has gone)
};

class PrinterFile {
 public:
  static constexpr const char* kDefaultPath = "tarvic.prn";

  PrinterFile() = default;
  ~PrinterFile();
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  // Where the printer writes: a host path, or "|" and a command line for /bin/sh. Takes
  // effect at the next open.
  void set_path(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  bool is_pipe() const { return !path_.empty() && path_[0] == '|'; }

  // One byte to the printer.
  PrinterStatus put(uint8_t b);
  bool write_byte(uint8_t b) { return put(b) == PrinterStatus::Ready; }
  // Writes out what is buffered; false when the host refuses it.
  bool flush();
  // The end of a print job: flushes; a command's input is closed and the command waited for.
  bool end_job();

 private:
  bool open_target();
  bool close_pipe();

  std::string path_ = kDefaultPath;
  int fd_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;  // the job's target refused bytes: the rest of the job fails too
  std::string buf_;
};

}  // namespace tarvic::platform
