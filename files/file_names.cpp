/*
 * Splits a file specification at its first colon and decides whether it names a device or a disk
 * file. A device keeps the rest of the text as options and is done. A disk name is checked
 * character by character, divided into folder and last component, and rebuilt as an upper-case
 * path beside the fixed 11-byte name. The caller's use selects the errors, the wildcards allowed
 * and the default extension.
 */
#include "files/file_names.h"

#include "core/error.h"

namespace tarvic {

namespace {

struct DeviceName {
  std::string_view name;
  uint8_t code;
};
constexpr DeviceName kDeviceNames[] = {
    {"KYBD", device::kKybd}, {"SCRN", device::kScrn}, {"CONS", device::kCons},
    {"LPT1", device::kLpt1}, {"LPT2", device::kLpt2}, {"LPT3", device::kLpt3},
    {"COM1", device::kCom1}, {"COM2", device::kCom2},
};

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// The last component of a disk name: cut to 8 + 3, made upper case, and its 11-byte form.
// Returns the normalised component (with its period when it has an extension).
std::string normalise_name(std::string_view part, SpecUse use, std::array<char, 11>& name) {
  name.fill(' ');
  std::string out;
  size_t dot = part.find('.');
  std::string_view base = part.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
  // A long base is an error only when a period follows: LONGFILENAME is cut to LONGFILE, but
  // LONGFILENAME.X is refused.
  if (base.size() > 8 && dot != std::string_view::npos) raise_error(Err::BadFileNumber);
  if (ext.find('.') != std::string_view::npos) raise_error(Err::BadFileNumber);
  auto take = [&](std::string_view from, size_t limit, size_t at) {
    for (size_t i = 0; i < from.size() && i < limit; ++i) {
      char c = upper(from[i]);
      if (c == '*') {
        for (size_t j = i; j < limit; ++j) name[at + j] = '?';
        out.push_back('*');
        return;
      }
      name[at + i] = c;
      out.push_back(c);
    }
  };
  take(base, 8, 0);
  if (dot != std::string_view::npos) {
    out.push_back('.');
    take(ext, 3, 8);
  }
  // A period alone counts as an extension, so PROG becomes PROG.BAS while "PROG." stays as it is.
  if (use == SpecUse::Program && dot == std::string_view::npos) {
    // The default extension goes after the cut to 8 characters.
    out += ".BAS";
    name[8] = 'B', name[9] = 'A', name[10] = 'S';
  }
  return out;
}

}  // namespace

uint8_t device_code(std::string_view name) {
  // Every table name has four characters, which the indexing below relies on.
  if (name.size() != 4) return 0;
  for (const DeviceName& d : kDeviceNames) {
    bool same = true;
    for (size_t i = 0; i < 4; ++i) same = same && upper(name[i]) == d.name[i];
    if (same) return d.code;
  }
  return 0;
}

FileSpec parse_file_spec(std::string_view text, SpecUse use) {
  const Err bad_prefix = use == SpecUse::DosCommand ? Err::BadFileName : Err::BadFileNumber;
  if (text.empty()) raise_error(use == SpecUse::DosCommand ? Err::BadFileName : Err::BadFileNumber);
  FileSpec spec;
  std::string_view rest = text;
  std::string prefix;
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view dev = text.substr(0, colon);
    rest = text.substr(colon + 1);
    if (dev.size() == 1) {
      char l = upper(dev[0]);
      if (l < 'A' || l > 'Z') raise_error(bad_prefix);
      spec.device = static_cast<uint8_t>(l - 'A' + 1);
      prefix = std::string(1, l) + ":";
    } else {
      spec.device = device_code(dev);
      if (spec.device == 0) raise_error(bad_prefix);
      // Returns before the character checks, so options may hold further colons or wildcards; path
      // stays empty.
      spec.options = std::string(rest);
      return spec;
    }
  }
  for (char c : rest) {
    // The cast keeps characters above 127 from comparing as negative where char is signed. A colon
    // here is a second one.
    if (static_cast<unsigned char>(c) < 32 || c == ':') raise_error(Err::BadFileName);
    if ((c == '*' || c == '?') && use != SpecUse::DosCommand) raise_error(Err::BadFileName);
  }
  size_t last = rest.size();
  while (last > 0 && !is_separator(rest[last - 1])) --last;
  std::string_view folder = rest.substr(0, last);
  std::string_view part = rest.substr(last);
  if (part.empty() && use != SpecUse::DosCommand) raise_error(Err::BadFileName);
  spec.path = prefix;
  for (char c : folder) spec.path.push_back(upper(c));
  if (part.empty()) {
    spec.name.fill(' ');
  } else if (part == "." || part == "..") {
    if (use != SpecUse::DosCommand) raise_error(Err::BadFileName);
    // Bypasses normalise_name, which would refuse ".." for its second period.
    spec.name.fill(' ');
    spec.path += part;
  } else {
    spec.path += normalise_name(part, use, spec.name);
  }
  return spec;
}

}  // namespace tarvic
