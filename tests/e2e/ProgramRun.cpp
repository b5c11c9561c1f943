#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <utility>

namespace {

// Starts the program with stdout and stderr on a pipe; returns the child's pid and the pipe's read end.
std::pair<int, int> Spawn(const std::string& program, const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {-1, -1};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

}  // namespace

int ProgramResult::Count(const std::string& text) const {
  int count = 0;
  for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
    ++count;
  return count;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::seconds limit) {
  ProgramResult result;
  auto [pid, fd] = Spawn(program, args);
  if (pid < 0) return result;
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 200))) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  std::tie(_pid, _fd) = Spawn(program, args);
}

ChildProcess::~ChildProcess() {
  Stop();
}

std::string ChildProcess::WaitForLine(const std::string& text, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    for (auto end = _pending.find('\n'); end != std::string::npos; end = _pending.find('\n')) {
      std::string line = _pending.substr(0, end);
      _pending.erase(0, end + 1);
      if (line.find(text) != std::string::npos) return line;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || _fd < 0) return "";
    pollfd pfd{_fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 200))) <= 0) continue;
    ssize_t n = read(_fd, buffer, sizeof buffer);
    if (n <= 0) return "";
    _pending.append(buffer, static_cast<size_t>(n));
  }
}

void ChildProcess::Stop() {
  if (_pid > 0) {
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
  }
  if (_fd >= 0) close(_fd);
  _fd = -1;
}
