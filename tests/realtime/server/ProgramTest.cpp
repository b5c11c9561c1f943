// The arena-realtime program: flags, the first log line with the real port, a busy port, a clean stop on
// SIGTERM.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "realtime/server/RealtimeServer.h"
#include "tests/realtime/client/RecordingClient.h"

namespace realtime::test {
namespace {

// A child process running arena-realtime, its stdout and stderr on one pipe.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(ARENA_BIN_DIR) + "/arena-realtime");
    int fds[2];
    if (pipe(fds) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    _out = fds[0];
  }
  ~Program() {
    if (_pid > 0 && !_reaped) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
    if (_out >= 0) close(_out);
  }

  // Reads output until a full line is there (or the deadline passes).
  std::string ReadLine(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (_buffer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{_out, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char chunk[512];
      const ssize_t n = read(_out, chunk, sizeof chunk);
      if (n <= 0) break;
      _buffer.append(chunk, static_cast<size_t>(n));
    }
    const size_t newline = _buffer.find('\n');
    std::string line = _buffer.substr(0, newline);
    _buffer.erase(0, newline == std::string::npos ? _buffer.size() : newline + 1);
    return line;
  }

  // Everything the program writes until it exits.
  std::string ReadAll() {
    std::string all = _buffer;
    _buffer.clear();
    char chunk[512];
    ssize_t n = 0;
    while ((n = read(_out, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
    return all;
  }

  int Wait() {
    int status = 0;
    waitpid(_pid, &status, 0);
    _reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Signal(int sig) { kill(_pid, sig); }

 private:
  pid_t _pid = -1;
  int _out = -1;
  bool _reaped = false;
  std::string _buffer;
};

TEST(ProgramTest, ListensOnTheRealPortServesAndStopsCleanlyOnSigterm) {
  Program program({"--listen", "127.0.0.1:0", "--max-ccu", "10"});
  const std::string first = program.ReadLine();
  std::smatch match;
  ASSERT_TRUE(
      std::regex_search(first, match, std::regex("arena-realtime: listening on 127\\.0\\.0\\.1:(\\d+)$")))
      << first;
  const int port = std::stoi(match[1]);
  ASSERT_GT(port, 0);
  RecordingClient client;
  ASSERT_TRUE(ConnectToMaster(client, static_cast<uint16_t>(port), "probe"));
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_TRUE(PumpUntil({&client}, [&] { return client.Has("Disconnected server shut down"); }));
}

TEST(ProgramTest, BadUseFailsWithOneClearLine) {
  RealtimeServer busy(RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(busy.Start(&error)) << error;
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case cases[] = {
      {{"--no-such-flag"}, "--no-such-flag"},
      {{"--listen", "localhost"}, "HOST:PORT"},
      {{"--listen", "127.0.0.1:70000"}, "HOST:PORT"},
      {{"--max-ccu", "0"}, "--max-ccu"},
      {{"--listen", "127.0.0.1:" + std::to_string(busy.Port())}, "cannot listen"},
  };
  for (const Case& c : cases) {
    Program program(c.args);
    const std::string line = program.ReadLine();
    EXPECT_NE(program.Wait(), 0) << c.fragment;
    EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    EXPECT_EQ(program.ReadLine(std::chrono::milliseconds(50)), "") << "one line only";
  }
}

TEST(ProgramTest, VersionAndHelp) {
  Program version({"--version"});
  EXPECT_EQ(version.ReadLine(), std::string("arena-realtime ") + ARENA_VERSION);
  EXPECT_EQ(version.Wait(), 0);
  Program help({"--help"});
  const std::string text = help.ReadAll();
  EXPECT_NE(text.find("--max-ccu"), std::string::npos);
  EXPECT_EQ(help.Wait(), 0);
}

}  // namespace
}  // namespace realtime::test
