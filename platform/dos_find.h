// Directory searches as DOS makes them (functions 4Eh and 4Fh): a name with wildcards becomes an
// 11-character template, 8 for the name and 3 for the extension, in which "?" stands for any
// character (the blank padding included) and "*" fills the rest of its part with "?". Every
// host entry that has an 8.3 form is matched in that form; the entries come in name order,
// with "." and ".." first in a folder that is not a drive's root.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvic::platform {

// Attribute bits of a directory entry.
namespace dos_attr {
inline constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kDirectory = 0x10;
}

using FcbName = std::array<char, 11>;

// The template of a search name ("*.BAS", "A?C", "."): upper case, blank-padded; nullopt for a
// name with more than one period (or a period that starts a name other than "." and "..").
std::optional<FcbName> fcb_pattern(std::string_view name);
// The 11-character form of an entry's DOS name ("PROG.BAS" -> "PROG    BAS").
FcbName fcb_form(std::string_view dos_name);
bool fcb_match(const FcbName& pattern, const FcbName& name);

// One entry found, as the transfer area reports it.
struct DosFoundEntry {
  std::string name;  // the DOS name, "NAME.EXT" or "NAME"
  uint8_t attribute = 0;
  uint32_t size = 0;
  uint16_t date = 0, time = 0;
};

// The state a search keeps between find-first and find-next (the transfer area's reserved part).
struct DosSearch {
  std::vector<DosFoundEntry> matches;
  size_t next = 0;
};

// Function 36h's answer.
struct DiskSpace {
  uint16_t sectors_per_cluster = 0;
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
  uint32_t free_bytes() const {
    return uint32_t{sectors_per_cluster} * bytes_per_sector * free_clusters;
  }
};

}  // namespace tarvic::platform
