#pragma once
// ChildProcess: runs a program with arguments, collects its stdout and stderr together, and can wait for a
// line, send a signal, or wait for its exit.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace backend::test {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The output line holding `fragment`, or "" when it did not appear within `timeout`.
  std::string WaitForLine(const std::string& fragment, std::chrono::milliseconds timeout);
  void Signal(int signal);
  // Exit code (128 + signal when killed), or -1 when it did not end within `timeout`.
  int Wait(std::chrono::milliseconds timeout);
  std::string Output();

 private:
  pid_t _pid = -1;
  int _readFd = -1;
  int _status = -1;
  bool _reaped = false;
  std::mutex _mutex;
  std::string _output;
  std::thread _reader;
};

}  // namespace backend::test
