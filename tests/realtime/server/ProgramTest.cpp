// The arena-realtime program: flags, the first log line with the real port, a busy port, a clean stop on
// SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "realtime/server/RealtimeServer.h"
#include "tests/realtime/client/RecordingClient.h"
#include "tests/support/ChildProcess.h"

namespace realtime::test {
namespace {

using test_support::ChildProcess;
using namespace std::chrono_literals;

// arena-realtime with these arguments, as a child process.
std::vector<std::string> Realtime(std::vector<std::string> args) {
  // ChildProcess hands its first element to execv, which does no PATH search, so the full path has
  // to come first.
  args.insert(args.begin(), std::string(ARENA_BIN_DIR) + "/arena-realtime");
  return args;
}

TEST(ProgramTest, ListensOnTheRealPortServesAndStopsCleanlyOnSigterm) {
  // Port 0 lets the system pick a free port, so runs side by side cannot collide; the log line is
  // then the one place to learn which port it was.
  ChildProcess program(Realtime({"--listen", "127.0.0.1:0", "--max-ccu", "10"}));
  const std::string first = program.ReadLine();
  std::smatch match;
  ASSERT_TRUE(
      std::regex_search(first, match, std::regex("arena-realtime: listening on 127\\.0\\.0\\.1:(\\d+)$")))
      << first;
  // The group holds digits only, and the ASSERT above has already ended the test if there was no
  // match.
  const int port = std::stoi(match[1]);
  ASSERT_GT(port, 0);
  RecordingClient client;
  ASSERT_TRUE(ConnectToMaster(client, static_cast<uint16_t>(port), "probe"));
  // The client is still connected at this point, so a clean stop has to tell it as well as exit
  // with 0.
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(10s), 0);
  EXPECT_TRUE(PumpUntil({&client}, [&] { return client.Has("Disconnected server shut down"); }));
}

TEST(ProgramTest, BadUseFailsWithOneClearLine) {
  // Keeps its port for the whole test, so that the last case finds it taken.
  RealtimeServer busy(RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(busy.Start(&error)) << error;
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // 70000 has the right shape but is above 65535, the highest port, so range is checked as well as
  // form.
  const Case cases[] = {
      {{"--no-such-flag"}, "--no-such-flag"},
      {{"--listen", "localhost"}, "HOST:PORT"},
      {{"--listen", "127.0.0.1:70000"}, "HOST:PORT"},
      {{"--max-ccu", "0"}, "--max-ccu"},
      {{"--listen", "127.0.0.1:" + std::to_string(busy.Port())}, "cannot listen"},
  };
  for (const Case& c : cases) {
    ChildProcess program(Realtime(c.args));
    const std::string line = program.ReadLine();
    EXPECT_NE(program.Wait(10s), 0) << c.fragment;
    EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    // Wait has let the output finish, and ReadLine also returns text without a newline, so even an
    // unfinished second line would show here.
    EXPECT_EQ(program.ReadLine(50ms), "") << "one line only";
  }
}

TEST(ProgramTest, VersionAndHelp) {
  ChildProcess version(Realtime({"--version"}));
  EXPECT_EQ(version.ReadLine(), std::string("arena-realtime ") + ARENA_VERSION);
  EXPECT_EQ(version.Wait(10s), 0);
  ChildProcess help(Realtime({"--help"}));
  // Returns once the output ends, so the whole help text is searched, not just its first line.
  const std::string text = help.ReadAll();
  EXPECT_NE(text.find("--max-ccu"), std::string::npos);
  EXPECT_EQ(help.Wait(10s), 0);
}

}  // namespace
}  // namespace realtime::test
