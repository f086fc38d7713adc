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

// Programs that pass today; a program joins when the statements it needs have landed.
const std::set<std::string> kPassing = {
    "23MATCHS", "ACEYDUCY", "AMAZING", "ANIMAL",   "BAGELS",  "BANNER", "CALENDAR", "CHANGE",
    "DIAMOND",  "DICE",     "GUESS",   "HAMURABI", "HANGMAN", "HELLO",  "ONECHECK", "ORBIT",
    "OUTPUTTS", "PIZZA",    "REVERSE", "ROCKET",   "TOWER",   "TRAIN",  "TRAP"};

TEST(Corpus, RunsWithoutCrashesOrHangs) {
  const std::string dir = corpus_dir();
  if (dir.empty()) GTEST_SKIP() << "../shared/corpus is absent: the acceptance corpus was skipped";
  ProcessResult r = run_process({dir + "/run-corpus", tarvic_binary(), dir}, "", 600);
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(r.status == 0 || r.status == 1) << r.out << r.err;  // 2: the runner refused
  std::istringstream lines(r.out);
  std::set<std::string> passed;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PASS ", 0) == 0) passed.insert(line.substr(5));
    if (line.rfind("FAIL ", 0) != 0) continue;
    EXPECT_EQ(line.find("timeout"), std::string::npos) << line;
    EXPECT_EQ(line.find("exit status"), std::string::npos) << line;
  }
  for (const std::string& name : kPassing) EXPECT_TRUE(passed.count(name)) << name << "\n" << r.out;
  RecordProperty("passed", static_cast<int>(passed.size()));
  std::cout << r.out;
}

}  // namespace
}  // namespace tarvic::test
