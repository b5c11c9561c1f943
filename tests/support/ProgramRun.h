#pragma once
// RunProgram: runs a program to its end under a time limit and keeps its exit code and output; and
// MakeTempDir for the folders the programs write into.

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

struct ProgramResult {
  int exitCode = -1;   // -1 when it had to be killed at the limit; 128 + signal when a signal ended it
  std::string output;  // stdout and stderr together
  bool timedOut = false;
  bool Contains(const std::string& text) const { return output.find(text) != std::string::npos; }
  int Count(const std::string& text) const;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::seconds limit = std::chrono::seconds(60));

// A fresh, empty folder under the system temp folder ("" when it cannot be made).
std::string MakeTempDir(const std::string& prefix);

}  // namespace test_support
