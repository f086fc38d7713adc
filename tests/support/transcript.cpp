/*
 * Reads transcript files line by line, with the current section deciding which field of the newest
 * case a line joins. Marker lines are matched before any unescaping. Loading a folder parses its
 * files in sorted order and joins their cases into one list.
 */
#include "support/transcript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvic::test {

namespace {
std::string unescape(std::string line) {
  if (line == "\\") return "";
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\\$") == 0) line.resize(line.size() - 2);
  return line;
}
}  // namespace

std::vector<TranscriptCase> parse_transcripts(const std::string& path) {
  std::vector<TranscriptCase> cases;
  std::ifstream f(path, std::ios::binary);
  std::string line;
  enum { None, In, Out, Err } section = None;
  bool raw_in = false;
  // Runs at the next case header and again at end of file, since only then is the last input line
  // known. For "--- in-raw", "A\nB\n" becomes "A\nB".
  auto finish = [&] {
    if (!cases.empty() && raw_in && !cases.back().input.empty() &&
        cases.back().input.back() == '\n')
      cases.back().input.pop_back();
    raw_in = false;
  };
  while (std::getline(f, line)) {
    if (line.rfind("=== ", 0) == 0) {
      finish();
      TranscriptCase c;
      c.file = std::filesystem::path(path).filename().string();
      c.name = line.substr(4);
      cases.push_back(c);
      section = None;
      continue;
    }
    // Text before the first header is skipped, which also keeps back() off an empty vector.
    if (cases.empty()) continue;
    TranscriptCase& c = cases.back();
    if (line.rfind("--- args:", 0) == 0) {
      std::istringstream words(line.substr(9));
      std::string w;
      while (words >> w) c.args.push_back(w);
    } else if (line.rfind("--- status:", 0) == 0) {
      // stoi skips the blank after the colon and throws if no number follows.
      c.status = std::stoi(line.substr(11));
    } else if (line == "--- in" || line == "--- in-raw") {
      section = In;
      raw_in = line == "--- in-raw";
    } else if (line == "--- out") {
      section = Out;
    } else if (line == "--- err") {
      section = Err;
      // Sets the optional even if no lines follow, so an expected empty standard error differs
      // from an absent section.
      c.err = "";
    } else if (section == In) {
      c.input += unescape(line) + "\n";
    } else if (section == Out) {
      c.output += unescape(line) + "\n";
    } else if (section == Err) {
      *c.err += unescape(line) + "\n";
    }
  }
  finish();
  return cases;
}

std::vector<TranscriptCase> load_transcripts(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  std::vector<TranscriptCase> all;
  for (const auto& p : files) {
    auto cs = parse_transcripts(p);
    all.insert(all.end(), cs.begin(), cs.end());
  }
  return all;
}

}  // namespace tarvic::test
