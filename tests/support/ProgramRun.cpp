/*
 * Runs a program through ChildProcess until it exits or its limit passes, and returns what is left
 * to check as a plain result.
 */
#include "tests/support/ProgramRun.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/support/ChildProcess.h"

namespace test_support {

int ProgramResult::Count(const std::string& text) const {
  int count = 0;
  // Resumes past each match, so matches never overlap: "aa" occurs once in "aaa".
  for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
    ++count;
  return count;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::seconds limit) {
  ProgramResult result;
  ChildProcess child(program, args);
  result.exitCode = child.Wait(limit);
  // Started() separates a timeout from a failed fork.
  if (result.exitCode < 0 && child.Started()) {
    result.timedOut = true;
    child.Signal(SIGKILL);
    // Lets the killed program end before its output is copied; exitCode stays -1.
    child.Wait(std::chrono::seconds(10));
  }
  result.output = child.Output();
  return result;
}

std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

}  // namespace test_support
