// Runs a program with the given standard input and collects what it writes.
#pragma once
#include <string>
#include <vector>

namespace tarvic::test {

struct ProcessResult {
  int status = -1;        // exit status, or 128 + signal
  bool timed_out = false;
  std::string out, err;
};

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input,
                          int timeout_seconds = 20, const std::string& cwd = "");

}  // namespace tarvic::test
