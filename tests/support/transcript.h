// Transcript cases: typed lines fed to tarvic with standard input redirected, and the whole
// output it must write. A file holds many cases:
//
//   === name of the case
//   --- args: /F:3            (optional: the command line, split at blanks)
//   --- status: 2             (optional: the exit status, default 0)
//   --- in                    (the typed lines follow; "--- in-raw" keeps the last line end off)
//   PRINT 1
//   --- out                   (the exact output follows; "--- err" the exact standard error)
//    1
//   Ok
//
// A line "\" alone stands for an empty line (so that trailing empty lines survive), and "\$" at the end of
// a line marks a trailing blank that editors would strip (the "\$" itself is not part of it).
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvic::test {

struct TranscriptCase {
  std::string file, name;
  std::vector<std::string> args;
  int status = 0;
  std::string input, output;
  std::optional<std::string> err;
};

// Shown by GoogleTest in place of the case's bytes.
inline void PrintTo(const TranscriptCase& c, std::ostream* os) { *os << c.file << ": " << c.name; }

std::vector<TranscriptCase> parse_transcripts(const std::string& path);
// Every case of every *.txt file in a folder, in file-name order.
std::vector<TranscriptCase> load_transcripts(const std::string& folder);

}  // namespace tarvic::test
