/*
 * Returns paths fixed at compile time by macros, checking only the corpus folder at run time.
 */
#include "support/test_paths.h"

#include <filesystem>

namespace tarvic::test {
std::string tarvic_binary() { return TARVIC_BIN; }
std::string source_dir() { return TARVIC_SOURCE_DIR; }
std::string corpus_dir() {
  std::filesystem::path p = std::filesystem::path(TARVIC_SOURCE_DIR) / ".." / "shared" / "corpus";
  // With ec, a failed lookup gives false, not an exception.
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) return std::filesystem::canonical(p).string();
  return "";
}
}  // namespace tarvic::test
