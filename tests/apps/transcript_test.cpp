// Runs every case of tests/transcripts/*.txt through the built tarvic.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/process.h"
#include "support/test_paths.h"
#include "support/transcript.h"

namespace tarvic::test {
namespace {

class Transcript : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(Transcript, OutputMatches) {
  const TranscriptCase& c = GetParam();
  std::vector<std::string> argv{tarvic_binary()};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // Each case runs in a folder of its own, so files one case leaves cannot change another.
  std::string folder = (std::filesystem::temp_directory_path() / "tarvic-transcript-XXXXXX");
  // mkdtemp writes the unique name over the X's in place, so folder then holds the real path.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  ProcessResult r = run_process(argv, c.input, 20, folder);
  std::error_code ec;
  // Removed before the checks, since a failed ASSERT returns at once and would leave the folder
  // behind. With the error code, a failed removal does not throw.
  std::filesystem::remove_all(folder, ec);
  ASSERT_FALSE(r.timed_out) << c.file << ": " << c.name;
  EXPECT_EQ(r.out, c.output) << c.file << ": " << c.name;
  EXPECT_EQ(r.status, c.status) << c.file << ": " << c.name << "\nstderr: " << r.err;
  // Standard error is compared only when the case gives one; otherwise it just appears in the
  // status message.
  if (c.err) {
    EXPECT_EQ(r.err, *c.err) << c.file << ": " << c.name;
  }
}

std::string case_name(const ::testing::TestParamInfo<TranscriptCase>& info) {
  std::string s = info.param.file.substr(0, info.param.file.size() - 4) + "_" + info.param.name;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  // The name may hold only letters, digits and underscores. Names such as "a-b" and "a b" both
  // become "a_b", so the index keeps them unique.
  return s + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(All, Transcript,
                         ::testing::ValuesIn(load_transcripts(source_dir() +
                                                              "/tests/transcripts")),
                         case_name);

}  // namespace
}  // namespace tarvic::test
