// File specifications: "[device:]name" as OPEN, the program-file statements and the DOS
// commands give them. A disk name becomes the DOS path to open and the 11-byte name (8 + 3,
// upper case, blank-padded, no period) that the already-open test compares.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvic {

// Device codes (a drive letter's code is its number, 1 = A; 0 is the current drive).
namespace device {
inline constexpr uint8_t kDisk = 0;
inline constexpr uint8_t kKybd = 0xFF, kScrn = 0xFE, kCons = 0xFD, kLpt1 = 0xFC, kLpt2 = 0xFB,
                         kLpt3 = 0xFA, kCom1 = 0xF9, kCom2 = 0xF8;
}  // namespace device

// Who asks: the errors for a bad prefix or an empty name differ.
enum class SpecUse : uint8_t {
  Open,        // OPEN: a bad prefix is error 52, wildcards error 64
  Program,     // LOAD, SAVE, MERGE, RUN, CHAIN, BLOAD, BSAVE: as OPEN, and ".BAS" is the default
  DosCommand,  // FILES, KILL, NAME and the folder commands: an empty name is error 64
};

struct FileSpec {
  uint8_t device = device::kDisk;  // a device code, a drive number, or kDisk
  std::string options;             // for a device: what follows the colon
  std::string path;                // for a disk file: the DOS path, drive prefix included
  std::array<char, 11> name{};     // for a disk file: the 8 + 3 name
  bool is_device() const { return device >= device::kCom2; }
};

// The device code of a device name ("LPT1" and the like, any case, without the colon), or 0.
uint8_t device_code(std::string_view name);

// Parses a specification. Raises 52 "Bad file number" (an empty name, an unknown prefix, a name
// part longer than 8 or an extension longer than 3 followed by another period), 64 "Bad file
// name" (control characters, wildcards, no name at all) as the caller's use demands.
FileSpec parse_file_spec(std::string_view text, SpecUse use);

}  // namespace tarvic
