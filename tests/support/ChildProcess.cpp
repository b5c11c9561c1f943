/*
 * Runs a program with stdout and stderr joined in one pipe, which a background thread drains into
 * `_output`. Readers wait on `_changed` under `_mutex` and move `_readUpTo` past what they return,
 * so text is consumed once, while Output shows everything. The end of output (`_ended`) and the
 * exit of the process (`_reaped`) are tracked apart, and Wait brings them together. The destructor
 * stops the child first, then the reader, and closes the pipe last.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace test_support {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  Start(argv);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  Start(argv);
}

void ChildProcess::Start(const std::vector<std::string>& argv) {
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) {
    // A failed start is reported as output and marked ended, so readers get a message instead of
    // waiting for their timeout.
    _output = "test_support: cannot start a program (no arguments or no pipe)\n";
    _ended = true;
    return;
  }
  // Everything the child needs is built before fork: between fork and exec only async-signal-safe calls
  // are allowed, and the test process has other threads.
  std::vector<char*> args;
  // These pointers borrow from `argv`, which outlives the exec; execv wants non-const pointers but
  // does not change the strings.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string failure = "test_support: cannot run " + argv[0] + "\n";
  _pid = fork();
  if (_pid == 0) {
    // The copies made by dup2 lack close-on-exec, so they survive execv while both original pipe
    // ends close.
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    execv(args[0], args.data());
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, failure.data(), failure.size());
    // Reached only if execv failed. _exit skips exit handlers and stdio buffers copied from the
    // test process, which exit would run and flush a second time.
    _exit(127);
  }
  // With its own write end open, the parent would never see the end of the output.
  close(fds[1]);
  _readFd = fds[0];
  if (_pid < 0) {
    _output = "test_support: fork failed: " + std::string(std::strerror(errno)) + "\n";
    _ended = true;
    return;
  }
  _reader = std::thread([this] { ReadOutput(); });
}

ChildProcess::~ChildProcess() {
  Stop();
  {
    std::lock_guard lock(_mutex);
    _stopReading = true;
  }
  if (_reader.joinable()) _reader.join();
  if (_readFd >= 0) close(_readFd);
}

void ChildProcess::ReadOutput() {
  char buffer[4096];
  for (;;) {
    {
      std::lock_guard lock(_mutex);
      if (_stopReading) break;
    }
    // Polled with a timeout so that a grandchild holding the pipe open cannot keep the reader forever.
    pollfd p{_readFd, POLLIN, 0};
    // A timeout goes back to the `_stopReading` check, so the destructor waits about 100 ms at
    // most for an idle reader.
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(_readFd, buffer, sizeof buffer);
    // Zero means every write end is closed, including those inherited by the child's own children.
    if (n <= 0) break;
    std::lock_guard lock(_mutex);
    _output.append(buffer, static_cast<std::size_t>(n));
    _changed.notify_all();
  }
  std::lock_guard lock(_mutex);
  _ended = true;
  _changed.notify_all();
}

template <class Ready>
bool ChildProcess::WaitFor(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                           Ready ready) {
  // The end of output also wakes the wait, so `ready` is asked again to tell a match from a
  // program that just finished. The lock is held on return.
  return _changed.wait_until(lock, deadline, [&] { return ready() || _ended; }) && ready();
}

std::string ChildProcess::WaitForLine(const std::string& fragment, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(_mutex);
  std::size_t begin = 0, end = 0;
  auto found = [&] {
    const std::string_view all(_output);
    // Leaves the matching line in `begin` and `end`. For "a\nport 5\n" and the fragment "port"
    // they become 2 and 8, so "port 5" is returned and reading resumes at 9. Without a match
    // `_readUpTo` stays put and nothing is consumed.
    for (std::size_t at = _readUpTo; (end = all.find('\n', at)) != std::string_view::npos; at = end + 1) {
      begin = at;
      if (all.substr(begin, end - begin).find(fragment) != std::string_view::npos) return true;
    }
    return false;
  };
  if (!WaitFor(lock, deadline, found)) return "";
  _readUpTo = end + 1;
  return _output.substr(begin, end - begin);
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(_mutex);
  // The result is ignored on purpose: after a timeout or the end, the text so far is returned and
  // consumed even without a newline. An empty result can thus mean a blank line or no output.
  WaitFor(lock, deadline, [&] { return _output.find('\n', _readUpTo) != std::string::npos; });
  const std::size_t newline = _output.find('\n', _readUpTo);
  std::string line =
      _output.substr(_readUpTo, newline == std::string::npos ? std::string::npos : newline - _readUpTo);
  _readUpTo = newline == std::string::npos ? _output.size() : newline + 1;
  return line;
}

std::string ChildProcess::ReadAll(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(_mutex);
  // Never ready, so this waits for the end of output or the deadline and then takes what is there.
  WaitFor(lock, deadline, [] { return false; });
  std::string rest = _output.substr(_readUpTo);
  _readUpTo = _output.size();
  return rest;
}

std::string ChildProcess::Output() {
  std::lock_guard lock(_mutex);
  return _output;
}

void ChildProcess::Signal(int signal) {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (_pid > 0 && !_reaped) kill(_pid, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (_pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!_reaped) {
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      _reaped = true;
      // Death by signal follows the shell convention, so SIGKILL (9) gives 137. Both forms are
      // non-negative, which leaves -1 free to mean still running at the deadline.
      _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The exit closed the pipe: let the reader take the last output (bounded, see ReadOutput).
  std::unique_lock lock(_mutex);
  _changed.wait_for(lock, std::chrono::seconds(5), [&] { return _ended; });
  return _status;
}

void ChildProcess::Stop() {
  if (_pid <= 0 || _reaped) return;
  Signal(SIGTERM);
  // A non-negative result means the child exited within its ten seconds; only after that comes
  // SIGKILL, which it cannot catch.
  if (Wait(std::chrono::seconds(10)) >= 0) return;
  Signal(SIGKILL);
  Wait(std::chrono::seconds(10));
}

bool ChildProcess::Running() {
  // Not a pure query: a zero timeout still tries waitpid once, so an exited child is reaped here
  // and its status kept for a later Wait.
  return _pid > 0 && Wait(std::chrono::milliseconds(0)) < 0;
}

}  // namespace test_support
