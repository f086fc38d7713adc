// The deepest nesting the Workspace stack allows ends in "Out of memory" under any host stack
// limit the user's shell may set.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::test {
namespace {

TEST(HostStack, DeepRecursionIsOutOfMemoryUnderASmallStackLimit) {
  const std::string program = "10 CLEAR ,,60000\n20 DEF FNA(X)=FNA(X+1)\n30 PRINT FNA(1)\nRUN\n";
  for (const char* limit : {"256", "1024"}) {
    ProcessResult r = run_process(
        {"/bin/sh", "-c", std::string("ulimit -s ") + limit + " && exec \"$0\"", tarvic_binary()},
        program);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << limit << "\n" << r.err;
    EXPECT_NE(r.out.find("RUN\nOut of memory\n"), std::string::npos) << limit << "\n" << r.out;
  }
}

}  // namespace
}  // namespace tarvic::test
