// The acceptance corpus (../shared/corpus) through its runner, when the corpus is present.
// Programs that need statements not built yet fail for that reason; this test fails on what no
// missing statement explains: a crash, a hang, a non-zero exit status, or a program of the
// passing list that no longer passes.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

TEST(Corpus, EveryProgramPasses) {
  const std::string dir = corpus_dir();
  if (dir.empty()) GTEST_SKIP() << "../shared/corpus is absent: the acceptance corpus was skipped";
  ProcessResult r = run_process({dir + "/run-corpus", tarvic_binary(), dir}, "", 600);
  ASSERT_FALSE(r.timed_out);
  // The runner exits 0 only when every program passed; its lines name each failure.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream lines(r.out);
  int passed = 0;
  for (std::string line; std::getline(lines, line);) passed += line.rfind("PASS ", 0) == 0;
  EXPECT_GT(passed, 0) << r.out;
  RecordProperty("passed", passed);
}

}  // namespace
}  // namespace tarvic::test
