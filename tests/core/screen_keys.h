// Runs tarvic on its unseen screen with a key script and returns the text rows it leaves.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {

inline std::string screen_file(const std::filesystem::path& dir) {
  std::ifstream f(dir / "screen.txt", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The screen's rows after a key script typed on the (unseen) screen.
inline std::vector<std::string> screen_after_keys(const std::string& keys) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvic_screen_keys_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "keys.txt", std::ios::binary) << keys; }
  ProcessResult r = run_process(
      {tarvic_binary(), "--display", "none", "--keys", "keys.txt", "--dump-screen", "screen.txt"},
      "", 20, dir.string());
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> rows;
  std::istringstream screen(screen_file(dir));
  for (std::string row; std::getline(screen, row);) rows.push_back(row);
  std::filesystem::remove_all(dir);
  return rows;
}

}  // namespace tarvic::test
