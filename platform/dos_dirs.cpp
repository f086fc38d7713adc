/*
 * Answers questions about whole drives from the host: whether a drive is ready, how much space it
 * has, and which host folder stands behind the current DOS folder. The answers rest on the drive
 * table and current drive kept in DosFiles, where an empty root marks a letter without a folder.
 */
#include "platform/dos_dirs.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "platform/dos_files.h"

namespace tarvic::platform {

uint16_t DosFiles::not_ready(uint8_t drive) const {
  critical_ =
      CriticalError{critical::kNotReady, 0, std::string(1, static_cast<char>('A' + drive)) + ":"};
  last_error_.code = dos_error::kDriveNotReady;
  last_error_.error_class = 2;  // temporary situation
  last_error_.action = 4;       // abort
  last_error_.locus = 2;        // a block device
  return dos_error::kDriveNotReady;
}

uint16_t DosFiles::free_space(uint8_t drive, DiskSpace& space) const {
  // Drive 0 means the current one and 1 means A:, while the table counts from 0: drive 3 gives
  // index 2, C:.
  uint8_t d = drive == 0 ? current_drive_ : static_cast<uint8_t>(drive - 1);
  if (d >= drives_.size()) return dos_error::kInvalidDrive;
  if (drives_[d].root.empty()) return not_ready(d);
  struct statvfs st {};
  if (::statvfs(drives_[d].root.c_str(), &st) != 0) return dos_error::kInvalidDrive;
  constexpr uint64_t cluster = uint64_t{kSectorsPerCluster} * kBytesPerSector;
  uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
  uint64_t free_bytes = uint64_t{st.f_bavail} * unit;
  uint64_t total_bytes = uint64_t{st.f_blocks} * unit;
  space.sectors_per_cluster = kSectorsPerCluster;
  space.bytes_per_sector = kBytesPerSector;
  // A cluster is 32768 bytes, so 1 GiB free gives 32768 clusters; 4 GiB would give 131072 and is
  // capped before the cast could cut it.
  space.free_clusters = static_cast<uint16_t>(std::min<uint64_t>(free_bytes / cluster, 0xFFFF));
  space.total_clusters = static_cast<uint16_t>(std::min<uint64_t>(total_bytes / cluster, 0xFFFF));
  return 0;
}

std::string DosFiles::current_host_folder() const {
  const Drive& drive = drives_[current_drive_];
  if (drive.root.empty() || drive.folder.empty()) return drive.root;
  std::string path(1, static_cast<char>('A' + current_drive_));
  path += ":";
  for (const std::string& part : drive.folder) path += "\\" + part;
  Resolved r;
  // A current folder removed behind the interpreter's back leaves the drive's root.
  if (resolve(path, r) != 0 || !r.exists || !r.is_directory) return drive.root;
  return r.host();
}

}  // namespace tarvic::platform
