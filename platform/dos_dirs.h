// The host side of the drives' folders: free space (function 36h) from the host file system of
// a drive's folder, the host folder a program started by SHELL runs in, and the "not ready"
// answer of a drive letter that has no folder. The services are members of DosFiles
// (platform/dos_files.h); this header names what they answer.
#pragma once
#include <cstdint>

namespace tarvic::platform {

// Free space is reported in clusters of 64 sectors of 512 bytes; a larger disk shows as the
// most that 65535 such clusters hold.
inline constexpr uint16_t kSectorsPerCluster = 64, kBytesPerSector = 512;

}  // namespace tarvic::platform
