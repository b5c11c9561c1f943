/*
 * Runs a program with both its output streams tied to one pipe, while a background thread drains
 * that pipe into a string guarded by a mutex. The other methods search copies of that string or
 * poll the process. Once the exit status is collected it is kept, and no further signal is sent to
 * that process id.
 */
#include "tests/backend/server/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace backend::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the executed program; dup2 clears the flag on its
  // copies, so descriptors 1 and 2 survive.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  _pid = fork();
  if (_pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent held this write end, read would never report end of file and joining the
  // reader would hang.
  close(fds[1]);
  _readFd = fds[0];
  _reader = std::thread([this] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(_readFd, buffer, sizeof buffer)) > 0) {
      std::lock_guard lock(_mutex);
      _output.append(buffer, static_cast<size_t>(n));
    }
  });
}

ChildProcess::~ChildProcess() {
  if (!_reaped && _pid > 0) {
    kill(_pid, SIGKILL);
    Wait(std::chrono::seconds(10));
  }
  if (_reader.joinable()) _reader.join();
  close(_readFd);
}

std::string ChildProcess::Output() {
  std::lock_guard lock(_mutex);
  return _output;
}

std::string ChildProcess::WaitForLine(const std::string& fragment, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string output = Output();
    size_t at = output.find(fragment);
    if (at != std::string::npos) {
      size_t end = output.find('\n', at);
      // A match without its newline is still being received, so it is polled again instead of
      // returned cut short.
      if (end != std::string::npos) {
        size_t begin = output.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        return output.substr(begin, end - begin);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "";
}

void ChildProcess::Signal(int signal) {
  if (!_reaped) kill(_pid, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!_reaped) {
    int status = 0;
    pid_t r = waitpid(_pid, &status, WNOHANG);
    if (r == _pid) {
      _reaped = true;
      _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The reader ends at end of file, so joining it here makes Output complete before the status is
  // returned.
  if (_reader.joinable()) _reader.join();
  return _status;
}

}  // namespace backend::test
