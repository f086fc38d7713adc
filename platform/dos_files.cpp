/*
 * Carries out DOS file calls on host files. A path is split into upper-case 8.3 components, each
 * is looked up in its host folder, and links are followed only inside the drive's root. An open
 * then yields an entry in the handle table, which holds the descriptor, the DOS access, the
 * position and the locked ranges that later calls use. Sharing and range locks are host locks tied
 * to the open file description, so two handles of one process conflict just as two programs do.
 * The fail helper records the extended error and gives back the DOS code to return.
 */
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tarvic::platform {

namespace {

constexpr char kAllowedPunctuation[] = "!#$%&'()-@^_`{}~";

// Bytes from 80h up pass unexamined, and upper leaves them alone, so such letters match only byte
// for byte. The parameter is unsigned because a plain char may be negative there.
bool name_char_allowed(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  for (const char* p = kAllowedPunctuation; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return true;
  return false;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// The canonical form of a host path, or "" when it does not resolve.
std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (!::realpath(path.c_str(), buf)) return "";
  return buf;
}

// Compares text only, so both paths must be canonical. The slash test keeps neighbours apart: for
// the root /srv/a, /srv/a/x is inside and /srv/ab is not. The root "/" is taken first because no
// second slash follows it.
bool inside(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// Values without a case of their own become access denied. ELOOP is also what an open with
// O_NOFOLLOW gives when the last component is a link.
uint16_t errno_to_dos(int e) {
  switch (e) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    default:
      return dos_error::kAccessDenied;
  }
}

// The host entry in `dir` that stands for the DOS name `dos`: the same bytes first, then the
// same letters in any case, then a long host name whose 8.3 form it is; ties go to the first
// in byte order so that the choice does not depend on the order of the folder.
std::optional<std::string> find_entry(const std::string& dir, const std::string& dos) {
  // A folder that cannot be read gives the same answer as one without the entry.
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> folded, shortened;
  bool exact = false;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name == dos) {
      exact = true;
      break;
    }
    // For the DOS name LONGNAME.TXT, the host name longname.txt is a folded match, while
    // longname2.txt is a shortened one. Both candidates are kept until the whole folder has been
    // read, since a better match may still come.
    std::string up = name;
    std::transform(up.begin(), up.end(), up.begin(), upper);
    if (up == dos) {
      if (!folded || name < *folded) folded = name;
    } else if (auto s = dos_name_component(name); s && *s == dos) {
      if (!shortened || name < *shortened) shortened = name;
    }
  }
  ::closedir(d);
  if (exact) return dos;
  if (folded) return folded;
  return shortened;
}

// The sharing of a handle is kept as shared host locks on marker bytes far beyond any DOS file
// position: one byte each for "has read access", "has write access", "denies read", "denies
// write". An open takes its markers first and then looks for a conflicting holder, so of two
// opens racing each other at worst both are refused, never both let in.
constexpr off_t kShareMarkers = off_t{1} << 40;
enum ShareMarker : off_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

bool set_lock(int fd, short type, off_t start, off_t length) {
  // Clearing the structure also sets l_pid to 0, which the open-file-description lock commands
  // require.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  for (;;) {
    // This command does not wait: a conflicting lock gives false at once, and only an interrupted
    // call is tried again. A length of 0 would mean everything from the start onward.
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when a lock of another holder overlaps the range.
bool held_by_other(int fd, off_t start, off_t length) {
  struct flock fl {};
  // Asking about an exclusive lock finds shared and exclusive holders alike, and locks taken
  // through this same open do not count. If the host cannot answer, the range counts as free.
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Appending programs take turns by an exclusive lock on one more marker byte, waiting for it:
// the end mark's removal and the write that follows are one step for the others.
constexpr off_t kAppendTurn = kShareMarkers + 8;

// A scope guard: the turn lasts as long as the object, so an early return gives it back too. The
// descriptor is borrowed and must stay open for that time.
class AppendTurn {
 public:
  explicit AppendTurn(int fd) : fd_(fd) { held_ = take(F_WRLCK); }
  ~AppendTurn() {
    if (held_) take(F_UNLCK);
  }
  AppendTurn(const AppendTurn&) = delete;
  AppendTurn& operator=(const AppendTurn&) = delete;

 private:
  bool take(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kAppendTurn;
    fl.l_len = 1;
    for (;;) {
      if (::fcntl(fd_, F_OFD_SETLKW, &fl) == 0) return true;
      if (errno != EINTR) return false;  // no host locks: the writes still append
    }
  }
  int fd_;
  bool held_ = false;
};

// Gives -1 when the size cannot be read; callers must test for that before using it as an offset.
off_t file_size(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

constexpr uint8_t kEndMark = 0x1A;

// The first end mark among the last 128 bytes, or the size.
off_t text_end(int fd, off_t size) {
  uint8_t tail[128];
  // With 300 bytes the tail starts at 172, so a mark at tail[100] gives 272. An end mark further
  // from the end is left as data. A failed read returns -1, the loop does not run, and the full
  // size stands.
  off_t start = size > 128 ? size - 128 : 0;
  ssize_t got = ::pread(fd, tail, static_cast<size_t>(size - start), start);
  for (ssize_t i = 0; i < got; ++i)
    if (tail[i] == kEndMark) return start + i;
  return size;
}

// fsync of a file or folder by its host path; false (errno set) when it could not be done.
bool sync_path(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // close may change errno, so the value left by fsync is put back for the caller to translate.
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// The lock a handle's fd can take: exclusive when it may write, else shared.
short range_lock_type(int fd) {
  // The host refuses an exclusive lock on a read-only descriptor. The descriptor is asked, not the
  // handle's DOS access, because open tries for read and write even for a reading handle.
  int flags = ::fcntl(fd, F_GETFL);
  return (flags & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
}

// Date and time packed as DOS keeps them; times before 1980 read as its first day.
void pack_date_time(time_t t, uint16_t& date, uint16_t& time) {
  tm parts{};
  localtime_r(&t, &parts);
  if (parts.tm_year < 80) {
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  // The year counts from 1980 in the top seven bits, then four bits of month and five of day: 15
  // March 2024 gives 44 * 512 + 3 * 32 + 15 = 22639.
  date = static_cast<uint16_t>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) |
                               parts.tm_mday);
  // Five bits hold the seconds halved, so odd seconds are lost: 13:45:31 gives 13 * 2048 + 45 * 32
  // + 15 = 28079, which reads back as 13:45:30.
  time = static_cast<uint16_t>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
}

}  // namespace

std::optional<std::string> dos_name_component(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return std::nullopt;
  for (char c : name)
    if (c != '.' && !name_char_allowed(static_cast<unsigned char>(c))) return std::nullopt;
  std::string out(base.substr(0, 8));
  if (!ext.empty()) {
    out += '.';
    out += ext.substr(0, 3);
  }
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

// The table has a slot for each letter from the start, and an empty root marks one without a
// folder. The host folder the program was started in becomes C:.
DosFiles::DosFiles() : drives_(26) {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) map_drive('C', buf);
}

// Closing a descriptor also drops the host locks held through it, so sharing markers and locked
// ranges need no release of their own.
DosFiles::~DosFiles() {
  for (Handle& h : handles_)
    if (h.fd >= 0) ::close(h.fd);
}

bool DosFiles::map_drive(char letter, const std::string& host_folder) {
  char l = upper(letter);
  if (l < 'A' || l > 'Z') return false;
  // The root is stored in canonical form because inside and remove_directory compare it as text
  // with canonical paths.
  std::string root = canonical(host_folder);
  struct stat st {};
  if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Mapping a letter again also puts its current folder back at the root.
  drives_[static_cast<size_t>(l - 'A')] = Drive{root, {}};
  return true;
}

std::string DosFiles::drive_root(uint8_t drive) const {
  return drive < drives_.size() ? drives_[drive].root : "";
}

void DosFiles::select_drive(uint8_t drive) {
  // A drive without a folder is passed over with no error, and the current drive stays as it was.
  if (drive < drives_.size() && !drives_[drive].root.empty()) current_drive_ = drive;
}

// The extended code lets the record say more than the returned value: a lock conflict returns
// access denied, while last_error_ holds the lock violation with class 10. Without one, both are
// the same.
uint16_t DosFiles::fail(uint16_t code, uint16_t extended) {
  last_error_.code = extended ? extended : code;
  switch (last_error_.code) {
    case dos_error::kSharingViolation:
    case dos_error::kLockViolation:
      last_error_.error_class = 10;
      break;  // locked
    case dos_error::kDriveNotReady:
    case dos_error::kReadFault:
    case dos_error::kWriteFault:
      last_error_.error_class = 11;
      break;  // media

    case dos_error::kFileNotFound:
    case dos_error::kPathNotFound:
    case dos_error::kNoMoreFiles:
      last_error_.error_class = 8;
      break;  // not found
    case dos_error::kTooManyOpenFiles:
      last_error_.error_class = 1;
      break;  // out of resource
    case dos_error::kAccessDenied:
    case dos_error::kCurrentDirectory:
      last_error_.error_class = 3;
      break;  // authorization
    default:
      last_error_.error_class = 7;
      break;  // application
  }
  last_error_.action = 3;  // ask the user
  last_error_.locus = 2;   // a block device
  return code;
}

uint16_t DosFiles::injected_fault(FileCall call, uint8_t drive) {
  FaultKind kind = fault_.kind();
  // Zero means the call goes on. hit is reached only for the kinds handled here; DiskFull is left
  // to write, which asks hit itself.
  if (kind == FaultKind::None || kind == FaultKind::DiskFull || !fault_.hit(call)) return 0;
  std::string name(1, static_cast<char>('A' + drive));
  name += ':';
  if (kind == FaultKind::ReadError) {
    critical_ = CriticalError{critical::kReadFault, 0, name};
    return fail(dos_error::kReadFault);
  }
  critical_ = CriticalError{critical::kNotReady, 0, name};
  return fail(dos_error::kDriveNotReady);
}

// Hands the record out once: a second call gives nothing until another critical error has been
// recorded.
std::optional<CriticalError> DosFiles::take_critical_error() {
  std::optional<CriticalError> c = critical_;
  critical_.reset();
  return c;
}

uint16_t DosFiles::claim_sharing(int fd, uint8_t access, uint8_t sharing) {
  const bool reads = access != dos_open::kWrite, writes = access != dos_open::kRead;
  const bool denies_read = sharing == dos_open::kDenyBoth || sharing == dos_open::kDenyRead;
  const bool denies_write = sharing == dos_open::kDenyBoth || sharing == dos_open::kDenyWrite;
  // An open that reads and denies writing takes kHasRead and kDeniesWrite, then looks for somebody
  // else's kDeniesRead and kHasWrite.
  const bool mine[4] = {reads, writes, denies_read, denies_write};
  // What would conflict with each of my markers: another's deny for my access, another's
  // access for my deny.
  const off_t against[4] = {kDeniesRead, kDeniesWrite, kHasRead, kHasWrite};
  // The markers are shared locks, so holders with the same rights can sit on the same byte.
  // Exclusive ones would make two harmless readers refuse each other.
  for (off_t m = 0; m < 4; ++m)
    if (mine[m] && !set_lock(fd, F_RDLCK, kShareMarkers + m, 1)) return 0;  // no host locks
  for (off_t m = 0; m < 4; ++m)
    if (mine[m] && held_by_other(fd, kShareMarkers + against[m], 1))
      return dos_error::kSharingViolation;
  return 0;
}

// Splits a DOS path into its drive and its components from the drive's root (the current
// folder first for a relative path). "." stays, ".." goes up: above the root the path does
// not exist. A component DOS refuses is error 3, or 2 when it is the last one.
uint16_t DosFiles::split(std::string_view path, uint8_t& drive,
                         std::vector<std::string>& parts) const {
  drive = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    char l = upper(path[0]);
    if (l < 'A' || l > 'Z') return dos_error::kPathNotFound;
    drive = static_cast<uint8_t>(l - 'A');
    path.remove_prefix(2);
  }
  if (drive >= drives_.size() || drives_[drive].root.empty()) return not_ready(drive);
  parts.clear();
  if (!path.empty() && is_separator(path[0])) {
    path.remove_prefix(1);
  } else {
    // This is the named drive's own current folder, so D:X.TXT starts from the folder of D: even
    // while C: is current.
    parts = drives_[drive].folder;
  }
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(0, end);
    bool last = end == path.size();
    path.remove_prefix(last ? end : end + 1);
    if (part == ".") continue;
    // Going up works on the text before any host lookup: SUB\..\X.TXT gives X.TXT whether or not
    // SUB exists, and a link cannot change what the parent is.
    if (part == "..") {
      if (parts.empty()) return dos_error::kPathNotFound;
      parts.pop_back();
      continue;
    }
    auto name = dos_name_component(part);
    if (!name) return last ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    parts.push_back(*name);
  }
  return 0;
}

// Walks from the drive's root with one folder lookup per component. A missing last component is
// still a success, with exists false and the folder and name where it could be made; a missing
// earlier one is path not found. The codes returned here are not yet recorded by fail, so public
// calls pass them on to it.
uint16_t DosFiles::resolve(std::string_view path, Resolved& out, bool allow_root) const {
  std::vector<std::string> parts;
  if (uint16_t e = split(path, out.drive, parts)) return e;
  const std::string& root = drives_[out.drive].root;
  std::string dir = root;
  if (parts.empty()) {
    // The root has no entry name of its own. Callers that accept it get the root as the folder and
    // "." as the name.
    if (!allow_root) return dos_error::kPathNotFound;
    out.folder = root;
    out.name.assign(1, '.');
    out.exists = out.is_directory = true;
    return 0;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    auto entry = find_entry(dir, parts[i]);
    if (!entry) {
      if (!last) return dos_error::kPathNotFound;
      out.folder = dir;
      // A file made from this result gets the upper-case DOS name on the host.
      out.name = parts[i];
      out.exists = out.is_directory = false;
      return 0;
    }
    std::string host = dir + "/" + *entry;
    struct stat st {};
    // lstat describes a link itself, so its target can be checked before anything is done with it.
    if (::lstat(host.c_str(), &st) != 0) return dos_error::kPathNotFound;
    if (S_ISLNK(st.st_mode)) {
      // A link is followed only while it stays on the drive.
      std::string real = canonical(host);
      if (real.empty() || !inside(root, real) || ::stat(real.c_str(), &st) != 0)
        return dos_error::kPathNotFound;
      // Going on from the real path leaves no link in the result, so the later opens with
      // O_NOFOLLOW still accept a file that was reached through one.
      host = real;
    }
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return dos_error::kPathNotFound;
      dir = host;
      continue;
    }
    // A followed link may lead to another folder of the drive, so folder and name are cut from the
    // final host path, not taken from dir. A file directly under "/" keeps that one slash as its
    // folder.
    size_t slash = host.rfind('/');
    out.folder = host.substr(0, slash == 0 ? 1 : slash);
    out.name = host.substr(slash + 1);
    if (out.name.empty()) out.name.assign(1, '.');
    out.exists = true;
    out.is_directory = S_ISDIR(st.st_mode);
    // Devices, pipes and sockets are refused; only folders and regular files count as DOS entries.
    if (!out.is_directory && !S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
  }
  return 0;
}

// The table holds file handles only; the numbers below kFirstFileHandle are never entered, so they
// are taken off the limit.
bool DosFiles::handles_full() const {
  return handles_.size() >= kHandleCount - kFirstFileHandle;
}

// Takes over the descriptor: when the table is full it is closed here, so callers must not close
// it after a failure.
uint16_t DosFiles::new_handle(int fd, uint8_t drive, uint8_t access, uint16_t& handle) {
  if (handles_full()) {
    ::close(fd);
    return fail(dos_error::kTooManyOpenFiles);
  }
  // Clear the non-blocking flag the open used against special files.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The lowest free number is given out, as DOS does. Because the table is not full, the search
  // ends below kHandleCount.
  uint16_t n = kFirstFileHandle;
  for (;; ++n) {
    bool used = false;
    for (const Handle& h : handles_) used = used || h.number == n;
    if (!used) break;
  }
  handles_.push_back(Handle{n, fd, drive, access, 0, false, {}});
  handle = n;
  return ok();
}

// The pointer leads into the handle table and holds only until a handle is added or removed.
DosFiles::Handle* DosFiles::find(uint16_t handle) {
  for (Handle& h : handles_)
    if (h.number == handle) return &h;
  return nullptr;
}

const DosFiles::Handle* DosFiles::find(uint16_t handle) const {
  for (const Handle& h : handles_)
    if (h.number == handle) return &h;
  return nullptr;
}

uint16_t DosFiles::create(std::string_view path, uint8_t attribute, uint16_t& handle) {
  return make_file(path, attribute, false, handle);
}

uint16_t DosFiles::create_new(std::string_view path, uint8_t attribute, uint16_t& handle) {
  return make_file(path, attribute, true, handle);
}

uint16_t DosFiles::make_file(std::string_view path, uint8_t attribute, bool must_be_new,
                             uint16_t& handle) {
  // The handle limit first: a refused create must not have made or emptied a file.
  if (handles_full()) return fail(dos_error::kTooManyOpenFiles);
  if (attribute & 0x18) return fail(dos_error::kAccessDenied);  // a folder or volume label
  Resolved r;
  // A missing file is no error for a create, so file not found can only mean that the last
  // component is not a valid name. That is reported as error 3, path not found.
  if (uint16_t e = resolve(path, r)) return fail(e == dos_error::kFileNotFound ? 3 : e);
  if (r.is_directory) return fail(dos_error::kAccessDenied);
  if (r.exists && must_be_new) return fail(dos_error::kFileExists);
  // Asked before the host file is touched, so a simulated fault neither makes nor empties a file.
  if (uint16_t e = injected_fault(FileCall::Open, r.drive)) return e;
  std::string host = r.host();
  int fd;
  if (r.exists) {
    // The name may have changed since resolve looked: O_NOFOLLOW refuses a link, and O_NONBLOCK
    // keeps the open from waiting on a pipe.
    fd = ::open(host.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } else {
    // Attribute bit 0 means read-only and becomes a host file without write permission, which
    // remove looks for. The descriptor from this open can still write, since the mode binds later
    // opens only.
    mode_t mode = (attribute & 1) ? 0444 : 0666;
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  // With O_EXCL this means that another program made the file after resolve had found the name
  // free.
  if (fd < 0 && errno == EEXIST && must_be_new) return fail(dos_error::kFileExists);
  if (fd < 0) return fail(errno == ENOENT ? dos_error::kPathNotFound : errno_to_dos(errno));
  return new_handle(fd, r.drive, dos_open::kReadWrite, handle);
}

uint16_t DosFiles::open(std::string_view path, uint8_t mode, uint16_t& handle) {
  if (handles_full()) return fail(dos_error::kTooManyOpenFiles);
  // The mode byte holds the access in bits 0-2 and the sharing in bits 4-6: 42h gives access 2 and
  // sharing 4.
  uint8_t access = mode & 7;
  if (access > dos_open::kReadWrite) return fail(dos_error::kInvalidAccess);
  Resolved r;
  if (uint16_t e = resolve(path, r)) return fail(e);
  if (!r.exists) return fail(dos_error::kFileNotFound);
  if (r.is_directory) return fail(dos_error::kAccessDenied);
  if (uint16_t e = injected_fault(FileCall::Open, r.drive)) return e;
  // The host file is opened for reading and writing where the host allows it, so that locks
  // of either kind can be taken; the handle's DOS access is checked by read and write.
  int flags = access == dos_open::kRead ? O_RDONLY : access == dos_open::kWrite ? O_WRONLY : O_RDWR;
  const int common = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(r.host().c_str(), O_RDWR | common);
  // A read-only host file refuses O_RDWR. The second try asks only for what the handle needs, so
  // such a file can still be read.
  if (fd < 0 && errno == EACCES) fd = ::open(r.host().c_str(), flags | common);
  if (fd < 0) return fail(errno_to_dos(errno));
  // Markers claimed before the conflict was found go away when the descriptor is closed.
  if (claim_sharing(fd, access, (mode >> 4) & 7) != 0) {
    ::close(fd);
    return fail(dos_error::kAccessDenied, dos_error::kSharingViolation);
  }
  return new_handle(fd, r.drive, access, handle);
}

uint16_t DosFiles::create_temporary(std::string_view folder, uint16_t& handle,
                                    std::string& dos_path) {
  if (handles_full()) return fail(dos_error::kTooManyOpenFiles);
  Resolved r;
  if (folder.empty() || folder.back() == ':' || is_separator(folder.back())) {
    std::string probe = std::string(folder) + ".";
    if (uint16_t e = resolve(probe, r, true)) return fail(e);
  } else if (uint16_t e = resolve(folder, r, true)) {
    return fail(e == dos_error::kFileNotFound ? 3 : e);
  }
  if (!r.exists || !r.is_directory) return fail(dos_error::kPathNotFound);
  std::string dir = r.name == "." ? r.folder : r.host();
  // Creating with O_EXCL is itself the test for a free name: a taken one gives EEXIST and the
  // counter moves on to the next. Process 4660 with the counter at 0 tries TV001234, which just
  // fills the eight characters of a DOS name.
  for (int tries = 0; tries < 1000; ++tries) {
    char name[16];
    std::snprintf(name, sizeof name, "TV%06X",
                  static_cast<unsigned>(::getpid() + temp_counter_++) & 0xFFFFFF);
    std::string host = dir + "/" + name;
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(errno_to_dos(errno));
    }
    std::string prefix(folder);
    // The caller's own spelling of the folder is kept: C: gives C:TV001234, and C:\TMP gives
    // C:\TMP\TV001234.
    if (!prefix.empty() && prefix.back() != ':' && !is_separator(prefix.back())) prefix += '\\';
    dos_path = prefix + name;
    return new_handle(fd, r.drive, dos_open::kReadWrite, handle);
  }
  return fail(dos_error::kAccessDenied);
}

uint16_t DosFiles::close(uint16_t handle) {
  for (size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i].number != handle) continue;
    ::close(handles_[i].fd);
    // Removing the entry frees its number for the next open.
    handles_.erase(handles_.begin() + static_cast<std::ptrdiff_t>(i));
    return ok();
  }
  return fail(dos_error::kInvalidHandle);
}

uint16_t DosFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  Handle* h = find(handle);
  if (!h) return fail(dos_error::kInvalidHandle);
  if (h->access == dos_open::kWrite) return fail(dos_error::kAccessDenied);
  if (uint16_t e = injected_fault(FileCall::Read, h->drive)) return e;
  // Host locks do not stop a read by themselves, so the conflict is looked for here. A count of 0
  // is left out because a zero length would ask about everything up to the end of the file.
  if (count > 0 && held_by_other(h->fd, h->position, count))
    return fail(dos_error::kAccessDenied, dos_error::kLockViolation);
  while (done < count) {
    // Short reads go on until the count is filled or the file ends. Reaching the end is a success
    // with done below count, and a read at the end gives 0.
    ssize_t n = ::pread(h->fd, buffer + done, count - done, static_cast<off_t>(h->position));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(dos_error::kAccessDenied);
    if (n == 0) break;
    done = static_cast<uint16_t>(done + n);
    h->position += static_cast<uint32_t>(n);
  }
  return ok();
}

uint16_t DosFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  Handle* h = find(handle);
  if (!h) return fail(dos_error::kInvalidHandle);
  if (h->access == dos_open::kRead) return fail(dos_error::kAccessDenied);
  if (uint16_t e = injected_fault(FileCall::Write, h->drive)) return e;
  if (fault_.kind() == FaultKind::DiskFull && count > 0 && fault_.hit(FileCall::Write))
    return ok();  // a full disk takes nothing
  // A write, or a truncation (everything from the position on), into a range another holder
  // has locked is refused.
  if (held_by_other(h->fd, h->position, count == 0 ? 0 : count))
    return fail(dos_error::kAccessDenied, dos_error::kLockViolation);
  // A write of no bytes sets the file's length to the position: at 100, a file of 500 bytes is cut
  // to 100 and one of 50 grows to 100.
  if (count == 0) {
    if (h->appending) return ok();  // what others appended stays
    if (::ftruncate(h->fd, static_cast<off_t>(h->position)) != 0)
      return fail(dos_error::kAccessDenied);
    return ok();
  }
  if (h->appending) return append(*h, buffer, count, done);
  while (done < count) {
    ssize_t n = ::pwrite(h->fd, buffer + done, count - done, static_cast<off_t>(h->position));
    if (n < 0 && errno == EINTR) continue;
    // A full disk is no error code here: the call succeeds with done below count, so callers must
    // compare the two.
    if (n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) break;  // disk full
    if (n < 0) return fail(dos_error::kAccessDenied);
    if (n == 0) break;
    done = static_cast<uint16_t>(done + n);
    h->position += static_cast<uint32_t>(n);
  }
  return ok();
}

uint16_t DosFiles::start_appending(uint16_t handle, uint32_t& end) {
  Handle* h = find(handle);
  if (!h) return fail(dos_error::kInvalidHandle);
  AppendTurn turn(h->fd);
  off_t size = file_size(h->fd);
  if (size < 0) return fail(dos_error::kAccessDenied);
  off_t text = text_end(h->fd, size);
  // The text is cut at its end mark unless another holder has a lock there. The range tested stops
  // just short of the sharing markers; reaching into them would make another program's open look
  // like a lock on the data.
  if (text < size && !held_by_other(h->fd, text, kShareMarkers - text) &&
      ::ftruncate(h->fd, text) != 0)
    return fail(dos_error::kAccessDenied);
  int flags = ::fcntl(h->fd, F_GETFL);
  // From here on the host puts each write at the file's end of that moment, wherever other
  // programs have moved it.
  if (flags < 0 || ::fcntl(h->fd, F_SETFL, flags | O_APPEND) != 0)
    return fail(dos_error::kAccessDenied);
  h->appending = true;
  h->position = end = static_cast<uint32_t>(text);
  return ok();
}

uint16_t DosFiles::append(Handle& h, const uint8_t* buffer, uint16_t count, uint16_t& done) {
  AppendTurn turn(h.fd);
  off_t size = file_size(h.fd);
  if (size < 0) return fail(dos_error::kAccessDenied);
  // Another writer's end mark, left at the end since this handle last wrote, is not text.
  uint8_t last = 0;
  // A size other than the position means that the file has changed since this handle last wrote.
  // With the position at 100, a size of 151 and a mark in byte 150, the file is cut to 150 and the
  // new text follows directly. When the size equals the position, a final 1Ah is this handle's own
  // data and stays.
  if (size > 0 && size != static_cast<off_t>(h.position) &&
      ::pread(h.fd, &last, 1, size - 1) == 1 && last == kEndMark &&
      !held_by_other(h.fd, size - 1, 1) && ::ftruncate(h.fd, size - 1) == 0)
    --size;
  // The range tested starts at the end of the file, where the host will put the bytes, not at the
  // stored position.
  if (held_by_other(h.fd, size, count))
    return fail(dos_error::kAccessDenied, dos_error::kLockViolation);
  while (done < count) {
    ssize_t n = ::write(h.fd, buffer + done, count - done);  // O_APPEND: at the end
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) break;  // disk full
    if (n < 0) return fail(dos_error::kAccessDenied);
    if (n == 0) break;
    done = static_cast<uint16_t>(done + n);
  }
  off_t now = file_size(h.fd);
  // The next append compares the file's size with this value. If the size cannot be read, the end
  // is worked out from the bytes written.
  h.position = static_cast<uint32_t>(now >= 0 ? now : size + done);
  return ok();
}

uint16_t DosFiles::seek(uint16_t handle, int32_t offset, SeekFrom from, uint32_t& position) {
  Handle* h = find(handle);
  if (!h) return fail(dos_error::kInvalidHandle);
  // The sum is made in 64 bits and cut only when stored: position 10 with offset -20 gives -10,
  // kept as 4294967286. Moving beyond the end is allowed and leaves the file's size alone.
  int64_t base = 0;
  switch (from) {
    case SeekFrom::Start:
      break;
    case SeekFrom::Current:
      base = h->position;
      break;
    case SeekFrom::End: {
      struct stat st {};
      if (::fstat(h->fd, &st) != 0) return fail(dos_error::kAccessDenied);
      base = st.st_size;
      break;
    }
    default:
      return fail(dos_error::kInvalidFunction);
  }
  // DOS keeps a 32-bit position: a move before the start wraps around.
  h->position = static_cast<uint32_t>(base + offset);
  position = h->position;
  return ok();
}

uint16_t DosFiles::file_date_time(uint16_t handle, uint16_t& date, uint16_t& time) {
  Handle* h = find(handle);
  if (!h) return fail(dos_error::kInvalidHandle);
  struct stat st {};
  if (::fstat(h->fd, &st) != 0) return fail(dos_error::kAccessDenied);
  pack_date_time(st.st_mtime, date, time);
  return ok();
}

uint16_t DosFiles::handle_info(uint16_t handle, uint16_t& info) const {
  const Handle* h = find(handle);
  if (!h) return dos_error::kInvalidHandle;
  // Bits 0-5 carry the drive, with 0 for A:. The device bit 80h stays clear, which tells the
  // caller that this is a disk file.
  info = h->drive & 0x3F;
  return 0;
}

uint16_t DosFiles::lock_range(uint16_t handle, uint32_t offset, uint32_t length, bool unlock) {
  Handle* h = find(handle);
  if (!h) return fail(dos_error::kInvalidHandle);
  auto& locks = h->locks;
  // Kept in 64 bits so that a range reaching past 4 GiB does not wrap to a small end. Even the
  // largest one ends below 2^33, far under the sharing markers at 2^40.
  const uint64_t end = uint64_t{offset} + length;
  if (unlock) {
    for (size_t i = 0; i < locks.size(); ++i) {
      // An unlock must name exactly the offset and length of an earlier lock; a part of a range,
      // or two ranges joined, is refused.
      if (locks[i].offset != offset || locks[i].length != length) continue;
      set_lock(h->fd, F_UNLCK, offset, length);
      locks.erase(locks.begin() + static_cast<std::ptrdiff_t>(i));
      return ok();
    }
    return fail(dos_error::kLockViolation);
  }
  // The host lets a holder lock its own range again, so overlaps within one handle are found in
  // this list. Ends are exclusive: after a lock of 100 bytes at 0, one at 100 is accepted and one
  // at 99 is refused.
  for (const LockedRange& l : locks)
    if (offset < uint64_t{l.offset} + l.length && l.offset < end)
      return fail(dos_error::kLockViolation);
  if (length != 0 && !set_lock(h->fd, range_lock_type(h->fd), offset, length))
    return fail(dos_error::kLockViolation);
  locks.push_back(LockedRange{offset, length});
  return ok();
}

void DosFiles::disk_reset() {
  // The handles stay open and keep their positions; a failed flush is not reported, as the call
  // has no result.
  for (const Handle& h : handles_) ::fsync(h.fd);
}

uint16_t DosFiles::remove(std::string_view path) {
  Resolved r;
  if (uint16_t e = resolve(path, r)) return fail(e);
  if (!r.exists) return fail(dos_error::kFileNotFound);
  if (r.is_directory) return fail(dos_error::kAccessDenied);
  std::string host = r.host();
  struct stat st {};
  // The host's unlink goes by the folder's permissions, not the file's, so the read-only state has
  // to be tested here.
  if (::stat(host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
    return fail(dos_error::kAccessDenied);  // a read-only file
  if (::unlink(host.c_str()) != 0) return fail(errno_to_dos(errno));
  return ok();
}

uint16_t DosFiles::rename(std::string_view old_path, std::string_view new_path) {
  Resolved from, to;
  if (uint16_t e = resolve(old_path, from)) return fail(e);
  if (!from.exists) return fail(dos_error::kFileNotFound);
  // A new name that DOS does not accept comes back as file not found. Error 5, access denied,
  // keeps it from being taken for a missing old file.
  if (uint16_t e = resolve(new_path, to)) return fail(e == dos_error::kFileNotFound ? 5 : e);
  if (from.drive != to.drive) return fail(dos_error::kNotSameDevice);
  // The host's rename would silently take the place of an existing file, so the target is tested
  // first; replace is the call that overwrites.
  if (to.exists || from.is_directory) return fail(dos_error::kAccessDenied);
  if (::rename(from.host().c_str(), to.host().c_str()) != 0) return fail(errno_to_dos(errno));
  return ok();
}

uint16_t DosFiles::replace(std::string_view from_path, std::string_view to_path) {
  Resolved from, to;
  if (uint16_t e = resolve(from_path, from)) return fail(e);
  if (!from.exists) return fail(dos_error::kFileNotFound);
  if (uint16_t e = resolve(to_path, to)) return fail(e == dos_error::kFileNotFound ? 5 : e);
  if (from.drive != to.drive) return fail(dos_error::kNotSameDevice);
  if (from.is_directory || to.is_directory) return fail(dos_error::kAccessDenied);
  // The new file's bytes reach the disk before it takes the old one's place, and the folder's
  // new entry after: a power cut leaves the old file or the new one, never an empty one.
  if (!sync_path(from.host(), O_RDONLY)) return fail(errno_to_dos(errno));
  if (::rename(from.host().c_str(), to.host().c_str()) != 0) return fail(errno_to_dos(errno));
  // The new file is already in place, so a failure here does not turn the call into an error.
  sync_path(to.folder, O_RDONLY | O_DIRECTORY);
  return ok();
}

uint16_t DosFiles::make_directory(std::string_view path) {
  Resolved r;
  if (uint16_t e = resolve(path, r)) return fail(e == dos_error::kFileNotFound ? 3 : e);
  if (r.exists) return fail(dos_error::kAccessDenied);
  if (::mkdir(r.host().c_str(), 0777) != 0)
    return fail(errno == ENOENT ? dos_error::kPathNotFound : dos_error::kAccessDenied);
  return ok();
}

uint16_t DosFiles::remove_directory(std::string_view path) {
  Resolved r;
  if (uint16_t e = resolve(path, r)) return fail(e == dos_error::kFileNotFound ? 3 : e);
  if (!r.exists || !r.is_directory) return fail(dos_error::kPathNotFound);
  std::string host = r.host();
  std::string current;
  // The drive's current folder is rebuilt as a DOS path and resolved, and both folders are
  // compared in canonical form, so another spelling or a link to the same folder is still
  // recognised.
  for (const std::string& part : drives_[r.drive].folder) current += "\\" + part;
  Resolved cur;
  if (!current.empty() &&
      resolve(std::string(1, static_cast<char>('A' + r.drive)) + ":" + current, cur) == 0 &&
      canonical(cur.host()) == canonical(host))
    return fail(dos_error::kCurrentDirectory);
  // resolve refuses the plain root, but a link on the drive may lead back to it.
  if (canonical(host) == drives_[r.drive].root) return fail(dos_error::kAccessDenied);
  if (::rmdir(host.c_str()) != 0) return fail(dos_error::kAccessDenied);
  return ok();
}

uint16_t DosFiles::change_directory(std::string_view path) {
  uint8_t drive = 0;
  std::vector<std::string> parts;
  if (uint16_t e = split(path, drive, parts))
    return fail(e == dos_error::kDriveNotReady ? e : dos_error::kPathNotFound);
  // No parts means the drive's root, which needs no lookup. Otherwise the path is put together
  // again from its normalised parts and must lead to an existing folder.
  if (!parts.empty()) {
    Resolved r;
    std::string full(1, static_cast<char>('A' + drive));
    full += ":";
    for (const std::string& part : parts) full += "\\" + part;
    if (resolve(full, r) != 0 || !r.exists || !r.is_directory)
      return fail(dos_error::kPathNotFound);
  }
  // The DOS names are stored, not the host's, so later calls look the host folders up afresh. Only
  // the named drive's folder changes; the current drive stays selected.
  drives_[drive].folder = parts;
  return ok();
}

uint16_t DosFiles::current_directory(uint8_t drive, std::string& path) const {
  uint8_t d = drive == 0 ? current_drive_ : static_cast<uint8_t>(drive - 1);
  if (d >= drives_.size()) return dos_error::kInvalidDrive;
  if (drives_[d].root.empty()) return not_ready(d);
  // The result has neither drive letter nor leading backslash: SUB\DIR for a nested folder, and an
  // empty string for the root.
  path.clear();
  for (const std::string& part : drives_[d].folder) {
    if (!path.empty()) path += '\\';
    path += part;
  }
  return 0;
}

}  // namespace tarvic::platform
