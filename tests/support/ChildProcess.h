#pragma once
// ChildProcess: a program run with arguments while the test goes on. A reader thread collects its stdout
// and stderr together (so a chatty program never blocks on a full pipe); the test waits for lines, sends
// signals and waits for the exit. A program that cannot be started exits 127 with one line saying so.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace test_support {

class ChildProcess {
 public:
  // argv[0] is the program's path.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  // A program still running is stopped as by Stop().
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next unread output line holding `fragment` (the lines before it are passed over), or "" when it
  // did not come within `timeout` or the output ended first.
  std::string WaitForLine(const std::string& fragment,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The next unread line; at the timeout or the end of the output, whatever unread text is left ("" if
  // none).
  std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Everything not read yet, once the program has closed its output (or `timeout` passed).
  std::string ReadAll(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Everything it wrote so far, read or not.
  std::string Output();

  void Signal(int signal);
  // Exit code (128 + signal when a signal ended it), or -1 when it did not end within `timeout`.
  int Wait(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL when it has not ended within 10 s; waits for the end.
  void Stop();
  bool Running();
  // False when fork failed or there was nothing to run (Output() says why).
  bool Started() const { return _pid > 0; }

 private:
  void Start(const std::vector<std::string>& argv);
  void ReadOutput();
  // Waits (holding `lock`) until `ready` holds, the output ends or the deadline passes.
  template <class Ready>
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
               Ready ready);

  pid_t _pid = -1;
  int _readFd = -1;
  int _status = -1;
  bool _reaped = false;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::string _output;
  std::size_t _readUpTo = 0;  // what ReadLine / WaitForLine have consumed
  bool _ended = false;        // the program closed its output
  bool _stopReading = false;
  std::thread _reader;
};

}  // namespace test_support
