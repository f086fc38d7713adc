/*
 * Runs tarvic on a case's input, reads back the screenshot it wrote and compares it with the
 * stored golden. Every outcome comes back as a string, empty for success and otherwise the reason,
 * so the caller can print it as the failure message. The steps depend on each other: the output
 * folder is emptied before the run, the exit status is checked before the picture is read, and
 * update mode returns before a golden is needed.
 */
#include "pictures/golden_picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/png_file.h"
#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {

namespace fs = std::filesystem;

namespace {

// Six digits and the terminator fit in the eight bytes.
std::string hex(frontend::Rgb c) {
  char b[8];
  std::snprintf(b, sizeof b, "%06X", c);
  return b;
}

// Unset, empty and "0" mean no; any other value means yes, even "no".
bool updating() {
  const char* v = std::getenv("TARVIC_UPDATE_GOLDENS");
  return v && *v && std::string(v) != "0";
}

}  // namespace

std::string picture_difference(const frontend::Picture& got, const frontend::Picture& want) {
  // The sizes must agree before the loops below, which use the bounds of `got` to index both
  // pictures.
  if (got.width != want.width || got.height != want.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      if (got.at(x, y) != want.at(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               hex(got.at(x, y)) + ", want " + hex(want.at(x, y));
      }
    }
  }
  // Compared by cross-multiplying, so equal ratios match without division: 5:6 and 10:12 both give
  // 60.
  if (got.pixel_w * want.pixel_h != want.pixel_w * got.pixel_h) {
    return "pixel shape " + std::to_string(got.pixel_w) + ":" + std::to_string(got.pixel_h) +
           ", want " + std::to_string(want.pixel_w) + ":" + std::to_string(want.pixel_h);
  }
  return "";
}

std::string check_golden_picture(const GoldenCase& c, const std::string& folder) {
  // Each case runs in a folder of its own in the build tree, which keeps what it got.
  const fs::path out_dir = fs::path(tarvic_binary()).parent_path() / "golden-pictures" / c.name;
  std::error_code ec;
  // A screenshot left by an earlier run must go, or it could be taken for this run's when tarvic
  // writes none.
  fs::remove_all(out_dir, ec);
  fs::create_directories(out_dir, ec);
  const fs::path got_file = out_dir / (c.name + ".png");
  std::vector<std::string> argv = {tarvic_binary(), "--display", "none", "--screenshot",
                                   got_file.string()};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  const ProcessResult r = run_process(argv, c.input, 20, out_dir.string());
  if (r.timed_out) return "tarvic did not end within 20 s";
  if (r.status != 0) return "tarvic ended with status " + std::to_string(r.status) + ": " + r.err;
  auto got = frontend::read_png(got_file.string());
  if (!got) return "no screenshot in " + got_file.string();
  const fs::path golden_file = fs::path(folder) / (c.name + ".png");
  // Comes before the golden is read, so that a new case with no golden yet can create its first
  // one.
  if (updating()) {
    // The copy sets or clears ec afresh, so the result below speaks of the copy alone.
    fs::copy_file(got_file, golden_file, fs::copy_options::overwrite_existing, ec);
    return ec ? "cannot write " + golden_file.string() : "";
  }
  auto want = frontend::read_png(golden_file.string());
  if (!want) {
    return "no golden " + golden_file.string() + " (the picture got is " + got_file.string() +
           "; TARVIC_UPDATE_GOLDENS=1 makes it the golden)";
  }
  std::string diff = picture_difference(*got, *want);
  if (diff.empty()) return "";
  return diff + "\n  got:    " + got_file.string() + "\n  golden: " + golden_file.string();
}

}  // namespace tarvic::test
