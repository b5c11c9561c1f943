#pragma once
// ProgramRun: runs a program with arguments and a time limit, capturing its exit code and output.

#include <chrono>
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;   // -1 when it had to be killed
  std::string output;  // stdout and stderr together
  bool timedOut = false;
  bool Contains(const std::string& text) const { return output.find(text) != std::string::npos; }
  int Count(const std::string& text) const;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::seconds limit = std::chrono::seconds(60));

// A fresh, empty folder under the system temp folder.
std::string MakeTempDir(const std::string& prefix);

// A program left running in the background (a service), stopped with SIGTERM when dropped.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads its output until a line contains `text`; returns that line, or "" at the limit.
  std::string WaitForLine(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20));
  void Stop();

 private:
  int _pid = -1;
  int _fd = -1;
  std::string _pending;
};
