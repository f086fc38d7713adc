// DOS file services on the host file system: drives mapped to host folders, a current folder
// per drive, file handles (create, open, close, read, write, seek), delete, rename and the
// directory services. Every call returns 0 or the DOS error code DOS itself would give; nothing
// here raises or knows about BASIC.
//
// Names: DOS names are 8.3, upper case. An existing host name is found without regard to case
// (and a long host name by its first 8 and 3 characters); a new one is created upper case in
// 8.3 form. Every path stays inside its drive's folder: ".." above the root, and symbolic links
// that lead out, answer as a path that does not exist (error 3).
//
// Sharing: the sharing bits of an open (deny read, deny write, deny both, deny none) and the
// byte-range locks of function 5Ch hold between handles and between processes on the host:
// they are host advisory locks (open-file-description locks) on the host file, so two
// interpreters sharing a folder see each other's locks as DOS machines on a network would.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_find.h"
#include "platform/fault.h"

namespace tarvic::platform {

// DOS error codes (function 59h's extended codes share the low numbers).
namespace dos_error {
inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kInvalidAccess = 12;
inline constexpr uint16_t kInvalidDrive = 15;
inline constexpr uint16_t kCurrentDirectory = 16;
inline constexpr uint16_t kNotSameDevice = 17;
inline constexpr uint16_t kNoMoreFiles = 18;
inline constexpr uint16_t kDriveNotReady = 21;
inline constexpr uint16_t kWriteFault = 29;
inline constexpr uint16_t kReadFault = 30;
inline constexpr uint16_t kSharingViolation = 32;
inline constexpr uint16_t kLockViolation = 33;
inline constexpr uint16_t kFileExists = 80;
}  // namespace dos_error

// The critical-error codes DOS hands its interrupt 24h handler.
namespace critical {
inline constexpr uint8_t kWriteProtected = 0, kInvalidUnit = 1, kNotReady = 2, kWriteFault = 10,
                         kReadFault = 11, kGeneralFailure = 12;
}

// What the critical-error handler is told: the code, the failing device's attribute word (bit
// 15 clear for a block device) and its name ("C:" for a drive).
struct CriticalError {
  uint8_t code = 0;
  uint16_t attribute = 0;
  std::string device;
};

// Open mode byte of function 3Dh: access in bits 0-2, sharing in bits 4-6, bit 7 no-inherit.
namespace dos_open {
inline constexpr uint8_t kRead = 0, kWrite = 1, kReadWrite = 2;
// The sharing field (bits 4-6): 0 compatibility, then deny both, deny write, deny read, none.
inline constexpr uint8_t kDenyBoth = 1, kDenyWrite = 2, kDenyRead = 3, kDenyNone = 4;
}  // namespace dos_open

// Seek origins of function 42h.
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

// Function 59h's answer for the last failed call.
struct DosExtendedError {
  uint16_t code = 0;
  uint8_t error_class = 0, action = 0, locus = 0;
};

class DosFiles {
 public:
  static constexpr uint16_t kFirstFileHandle = 5;  // 0-4: the standard DOS handles
  static constexpr uint16_t kHandleCount = 20;

  // Drive C: is the host's current folder.
  DosFiles();
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // The drive table: a letter A..Z maps to a host folder (made canonical); false when the
  // folder does not exist or the letter is not a drive letter. The drive's current folder
  // becomes its root.
  bool map_drive(char letter, const std::string& host_folder);
  // The host folder of a drive (0 = A), or "" when unmapped.
  std::string drive_root(uint8_t drive) const;

  // 19h and 0Eh: the current drive, 0 = A. Selecting an unmapped drive changes nothing.
  uint8_t current_drive() const { return current_drive_; }
  void select_drive(uint8_t drive);

  // 3Ch: create or truncate a file (attribute 0 normal, 1 read-only).
  uint16_t create(std::string_view path, uint8_t attribute, uint16_t& handle);
  // 5Bh: create a file that does not exist; error 80 "file exists" when it does, also when
  // another program makes it between the look and the create, and that file is left alone.
  uint16_t create_new(std::string_view path, uint8_t attribute, uint16_t& handle);
  // 3Dh: open an existing file.
  uint16_t open(std::string_view path, uint8_t mode, uint16_t& handle);
  // 5Ah: create a new file of a unique name in the folder `folder` names ("" = current one).
  uint16_t create_temporary(std::string_view folder, uint16_t& handle, std::string& dos_path);
  // 3Eh
  uint16_t close(uint16_t handle);
  // 3Fh: a short count at the end of the file.
  uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done);
  // 40h: a count of 0 truncates the file at the handle's position; a full disk gives a short
  // count without an error.
  uint16_t write(uint16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& done);
  // A stand-in service beyond DOS, for files opened for appending: from now on every write of
  // the handle goes at the file's end as it is at that moment (O_APPEND on the host), so that
  // several programs appending to one file lose none of one another's writes. The file's text
  // ends at its first Ctrl-Z among its last 128 bytes: it is cut there, and `end` is the
  // handle's position. Before each write an end mark another writer left at the end (a Ctrl-Z
  // it wrote at CLOSE) is taken away, as the open took away the one it found.
  uint16_t start_appending(uint16_t handle, uint32_t& end);
  // 42h
  uint16_t seek(uint16_t handle, int32_t offset, SeekFrom from, uint32_t& position);
  // 57h/00h: the file's date and time, packed as DOS packs them.
  uint16_t file_date_time(uint16_t handle, uint16_t& date, uint16_t& time);
  // 44h/00h for a file handle: the drive number in bits 0-5, never a device.
  uint16_t handle_info(uint16_t handle, uint16_t& info) const;

  // 41h
  uint16_t remove(std::string_view path);
  // 56h: the new name must not exist; both on one drive (else error 17).
  uint16_t rename(std::string_view old_path, std::string_view new_path);
  // A stand-in service beyond DOS: renames `from` over `to` in one step, replacing it (the way
  // a finished save takes the place of the old file without a moment in which neither exists).
  uint16_t replace(std::string_view from, std::string_view to);
  // 39h, 3Ah, 3Bh
  uint16_t make_directory(std::string_view path);
  uint16_t remove_directory(std::string_view path);
  uint16_t change_directory(std::string_view path);
  // 47h: the drive's current folder without drive and leading backslash (drive 0 = current,
  // 1 = A).
  uint16_t current_directory(uint8_t drive, std::string& path) const;

  // 5Ch: lock (unlock = false) or unlock a byte range of a file. A range that overlaps one
  // locked through another handle (here or in another process), or one this handle locked
  // already, is refused with error 33; an unlock must name a range exactly as it was locked.
  uint16_t lock_range(uint16_t handle, uint32_t offset, uint32_t length, bool unlock);
  // 0Dh: disk reset; the data written so far reaches the disk.
  void disk_reset();

  // 59h
  const DosExtendedError& extended_error() const { return last_error_; }

  // ---- Searches, free space and the host side of folders (platform/dos_find.cpp and
  // platform/dos_dirs.cpp) ----
  // 4Eh: the entries of the folder `pattern` names whose 8.3 names match its last component
  // by DOS's wildcard rules; `attributes` 0x10 lets folders in. No match is error 18.
  uint16_t find_first(std::string_view pattern, uint8_t attributes, DosSearch& search,
                      DosFoundEntry& entry);
  // 4Fh: the next match; error 18 after the last.
  uint16_t find_next(DosSearch& search, DosFoundEntry& entry);
  // 36h: the free space of a drive (0 = current, 1 = A).
  uint16_t free_space(uint8_t drive, DiskSpace& space) const;
  // The host folder that is the current folder of the current drive (SHELL runs there).
  std::string current_host_folder() const;

  // The critical error of the last failed call, if it was one, for the interrupt 24h handler;
  // taking it clears it.
  std::optional<CriticalError> take_critical_error();

  // Tests only: a fault that makes one coming call fail.
  void set_fault(FaultSwitch fault) { fault_ = fault; }

 private:
  struct Drive {
    std::string root;                 // canonical host folder, "" when unmapped
    std::vector<std::string> folder;  // the current folder, DOS components from the root
  };
  struct LockedRange {
    uint32_t offset, length;
  };
  struct Handle {
    uint16_t number = 0;
    int fd = -1;
    uint8_t drive = 0;
    uint8_t access = 0;
    uint32_t position = 0;
    bool appending = false;  // writes go at the file's end (start_appending)
    std::vector<LockedRange> locks;
  };
  // A DOS path resolved on the host.
  struct Resolved {
    uint8_t drive = 0;
    std::string folder;  // canonical host folder holding the last component
    std::string name;    // the last component: the existing host name, or the new 8.3 name
    bool exists = false;
    bool is_directory = false;
    std::string host() const { return folder + "/" + name; }
  };

  uint16_t resolve(std::string_view path, Resolved& out, bool allow_root = false) const;
  uint16_t split(std::string_view path, uint8_t& drive, std::vector<std::string>& parts) const;
  uint16_t new_handle(int fd, uint8_t drive, uint8_t access, uint16_t& handle);
  bool handles_full() const;  // all 15 file handles are in use
  Handle* find(uint16_t handle);
  const Handle* find(uint16_t handle) const;
  uint16_t fail(uint16_t code, uint16_t extended = 0);
  // 3Ch and 5Bh: `must_be_new` refuses an existing file instead of emptying it.
  uint16_t make_file(std::string_view path, uint8_t attribute, bool must_be_new, uint16_t& handle);
  // The switch's fault for this call, if it strikes: the DOS error the call then fails with.
  uint16_t injected_fault(FileCall call, uint8_t drive);
  uint16_t claim_sharing(int fd, uint8_t access, uint8_t sharing);
  uint16_t append(Handle& h, const uint8_t* buffer, uint16_t count, uint16_t& done);
  uint16_t ok() { return 0; }
  // A drive letter without a folder: the critical error "not ready" for that drive.
  uint16_t not_ready(uint8_t drive) const;

  std::vector<Drive> drives_;
  uint8_t current_drive_ = 2;  // C:
  std::vector<Handle> handles_;
  uint32_t temp_counter_ = 0;
  mutable DosExtendedError last_error_;
  mutable std::optional<CriticalError> critical_;  // const look-ups report drives not ready
  FaultSwitch fault_;
};

// The DOS form of one name: upper case, at most 8 characters and an extension of at most 3
// (longer parts are cut, as DOS cuts them). nullopt for a name DOS refuses (characters it does
// not allow in names, more than one period, an empty name part).
std::optional<std::string> dos_name_component(std::string_view name);

}  // namespace tarvic::platform
