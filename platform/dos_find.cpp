/*
 * Answers DOS wildcard searches from a host folder. The first call reads the whole folder, reduces
 * host names to 8.3 form, settles clashes between names that share a form, and stores the matches
 * in the caller's search object. Later calls only step through that stored list, so files made or
 * deleted meanwhile do not change a running search. Matching compares two blank-padded fields of
 * 11 characters, one built from the pattern and one from each name.
 */
#include "platform/dos_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "platform/dos_files.h"

namespace tarvic::platform {

namespace {

constexpr uint8_t kArchive = 0x20;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// Copies one part of a name into its field of the template; "*" fills the rest with "?".
void fill_part(std::string_view part, char* field, size_t width) {
  for (size_t i = 0; i < part.size() && i < width; ++i) {
    if (part[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    }
    field[i] = upper(part[i]);
  }
}

bool inside(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  // The separator test keeps a sibling such as /data/c2 from passing as inside /data/c.
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (!::realpath(path.c_str(), buf)) return "";
  return buf;
}

// Which of several host names that share one 8.3 form the search reports: the one that has
// exactly that form, then the one that differs only in case, then a longer one; ties go to
// the first in byte order (the same choice the name look-up makes).
struct Candidate {
  int rank = 3;
  std::string host;
  bool better_than(const Candidate& o) const {
    return rank != o.rank ? rank < o.rank : host < o.host;
  }
};

// For LONGFILE.TXT, the host names LONGFILE.TXT, longfile.txt and longfilename.txt rank 0, 1 and
// 2.
int rank_of(const std::string& host, const std::string& dos) {
  if (host == dos) return 0;
  std::string up = host;
  std::transform(up.begin(), up.end(), up.begin(), upper);
  return up == dos ? 1 : 2;
}

}  // namespace

std::optional<FcbName> fcb_pattern(std::string_view name) {
  FcbName out;
  out.fill(' ');
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), out.begin());
    return out;
  }
  size_t dot = name.find('.');
  if (dot == 0) return std::nullopt;
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  fill_part(base, out.data(), 8);
  fill_part(ext, out.data() + 8, 3);
  return out;
}

// Same layout as fcb_pattern, but nothing is upper-cased or expanded, so the name must already be
// in DOS form.
FcbName fcb_form(std::string_view dos_name) {
  FcbName out;
  out.fill(' ');
  if (dos_name == "." || dos_name == "..") {
    std::copy(dos_name.begin(), dos_name.end(), out.begin());
    return out;
  }
  size_t dot = dos_name.find('.');
  std::string_view base = dos_name.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : dos_name.substr(dot + 1);
  std::copy_n(base.begin(), std::min<size_t>(base.size(), 8), out.begin());
  std::copy_n(ext.begin(), std::min<size_t>(ext.size(), 3), out.begin() + 8);
  return out;
}

bool fcb_match(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

uint16_t DosFiles::find_first(std::string_view pattern, uint8_t attributes, DosSearch& search,
                              DosFoundEntry& entry) {
  search = DosSearch{};
  size_t cut = pattern.find_last_of("\\/:");
  std::string folder(pattern.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
  std::string_view name = pattern.substr(folder.size());
  auto wanted = fcb_pattern(name);
  if (!wanted) return fail(dos_error::kFileNotFound);

  // The folder as create_temporary finds it: "X:" and "X:\" are folders, "." names the current.
  Resolved r;
  // The folder part becomes a path that resolve can take: "C:\SUB\" loses its final separator,
  // while "", "C:" and "C:\" gain a period, giving ".", "C:." and "C:\.".
  std::string probe = folder;
  if (!probe.empty() && is_separator(probe.back()) && probe.size() > 1 &&
      probe[probe.size() - 2] != ':')
    probe.pop_back();
  if (probe.empty() || probe.back() == ':' || is_separator(probe.back())) probe += '.';
  if (uint16_t e = resolve(probe, r, true))
    return fail(e == dos_error::kFileNotFound ? dos_error::kPathNotFound : e);
  if (!r.exists || !r.is_directory) return fail(dos_error::kPathNotFound);
  const std::string dir = r.name == "." ? r.folder : r.host();
  const std::string& root = drives_[r.drive].root;
  const bool at_root = canonical(dir) == root;

  // Both maps are keyed by DOS name and must change together. Their order makes the results come
  // out sorted by DOS name, whatever order the host lists them in.
  std::map<std::string, Candidate> chosen;
  std::map<std::string, DosFoundEntry> found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string host = e->d_name;
      if (host == "." || host == "..") continue;
      auto dos = dos_name_component(host);
      if (!dos) continue;
      std::string path = dir + "/" + host;
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) continue;
      if (S_ISLNK(st.st_mode)) {
        // A link is listed only when it stays on the drive, as the look-up follows it.
        std::string real = canonical(path);
        // The stat call replaces the link's own data with its target's, which the type, size and
        // attribute steps below rely on.
        if (real.empty() || !inside(root, real) || ::stat(real.c_str(), &st) != 0) continue;
      }
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
      Candidate c{rank_of(host, *dos), host};
      auto it = chosen.find(*dos);
      // The clash is settled before the attribute filter, so a winning folder hides a file of the
      // same DOS name even when folders were not asked for.
      if (it != chosen.end() && !c.better_than(it->second)) continue;
      chosen[*dos] = c;
      DosFoundEntry f;
      f.name = *dos;
      if (S_ISDIR(st.st_mode)) {
        f.attribute = dos_attr::kDirectory;
      } else {
        f.attribute = (st.st_mode & S_IWUSR) ? kArchive : (kArchive | dos_attr::kReadOnly);
        // Sizes beyond 32 bits are capped: a 5 GB file reports 4294967295 bytes.
        f.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
      }
      found[*dos] = f;
    }
    ::closedir(d);
  }

  // Hidden, system and folder entries need their bit in the search attributes.
  auto admitted = [&](const DosFoundEntry& f) {
    // Read-only and archive bits are left out of the mask, so they never exclude an entry.
    uint8_t special = f.attribute & (dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory);
    return (special & ~attributes) == 0 && fcb_match(*wanted, fcb_form(f.name));
  };
  if (!at_root) {
    for (const char* dots : {".", ".."}) {
      DosFoundEntry f{dots, dos_attr::kDirectory, 0};
      if (admitted(f)) search.matches.push_back(f);
    }
  }
  for (const auto& [dos, f] : found)
    if (admitted(f)) search.matches.push_back(f);
  return find_next(search, entry);
}

uint16_t DosFiles::find_next(DosSearch& search, DosFoundEntry& entry) {
  // The index stays put at the end, so further calls keep returning this error.
  if (search.next >= search.matches.size()) return fail(dos_error::kNoMoreFiles);
  entry = search.matches[search.next++];
  return ok();
}

}  // namespace tarvic::platform
