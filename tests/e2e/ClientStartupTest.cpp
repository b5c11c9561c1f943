/*
 * Starts the built client as a child process and judges it by its exit code and the text it
 * prints. Running it twice on one profile shows whether the account survives: RunToMenu() makes
 * the run and LoggedInAs() takes the player id from its output. One test replaces the embedded
 * backend with an arena-backend process, which is seeded first, then started, then named to the
 * client by URL.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kArena = std::string(ARENA_BIN_DIR) + "/arena";

TEST(ClientProgram, VersionAndHelp) {
  auto version = RunProgram(kArena, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The two literals are joined at compile time, so ARENA_VERSION must be a string literal.
  EXPECT_TRUE(version.Contains("arena " ARENA_VERSION)) << version.output;
  auto help = RunProgram(kArena, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.Contains("--quit-after")) << help.output;
}

TEST(ClientProgram, BadFlagFailsWithOneClearLine) {
  auto run = RunProgram(kArena, {"--no-such-flag"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.Contains("--no-such-flag")) << run.output;
}

const std::string kBackend = std::string(ARENA_BIN_DIR) + "/arena-backend";

// The player id of "BackendUserCloudStorage: logged in as ID", or "".
std::string LoggedInAs(const ProgramResult& run) {
  const std::string marker = "BackendUserCloudStorage: logged in as ";
  auto at = run.output.find(marker);
  if (at == std::string::npos) return "";
  // The id runs from the end of the marker to the end of the line. With the 38-character marker at
  // 100 and the line break at 140, substr takes 2 characters from 138. Without a line break the
  // length is huge and substr stops at the end of the output.
  auto end = run.output.find_first_of("\r\n", at);
  return run.output.substr(at + marker.size(), end - at - marker.size());
}

// The runner waits 90 seconds, longer than the client's own limit of 60, so a client that never
// reaches the menu can end by itself and say so.
ProgramResult RunToMenu(const std::string& profile, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--headless", "--profile",     profile, "--quit-after",
                                   "MenuState",  "--max-seconds", "60"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunProgram(kArena, args, std::chrono::seconds(90));
}

// A fresh profile: the embedded backend is seeded, a guest account and a new record are made; the next run
// on the profile logs into the same account and downloads the record instead.
TEST(ClientProgram, HeadlessRunReachesTheMenuAndComesBackAsTheSamePlayer) {
  std::string profile = MakeTempDir("arena-e2e-");
  auto first = RunToMenu(profile);
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(first.Contains("MachineState: enter InitState")) << first.output;
  EXPECT_TRUE(first.Contains("MachineState: enter MenuState")) << first.output;
  EXPECT_TRUE(first.Contains("CreatePlayerCommand: new player")) << first.output;
  auto second = RunToMenu(profile);
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_FALSE(second.Contains("CreatePlayerCommand: new player")) << second.output;
  // Without this check, two runs that both lack the login line would compare equal as "".
  EXPECT_NE(LoggedInAs(first), "");
  EXPECT_EQ(LoggedInAs(first), LoggedInAs(second));
  std::filesystem::remove_all(profile);
}

TEST(ClientProgram, SeparateBackendServesTheSameFlow) {
  std::string dir = MakeTempDir("arena-e2e-backend-");
  std::string db = dir + "/backend.db";
  // Seeding is a run of its own that must end well before the server opens the same database.
  auto seed =
      RunProgram(kBackend, {"seed", "--db", db, "--content", std::string(ARENA_CONTENT_DIR) + "/title"});
  ASSERT_EQ(seed.exitCode, 0) << seed.output;
  // Port 0 lets the system pick a free port, so the real address has to be read from the line the
  // server prints.
  ChildProcess backend(kBackend, {"--listen", "127.0.0.1:0", "--db", db});
  std::string line = backend.WaitForLine("arena-backend: listening on ");
  ASSERT_NE(line, "");
  std::string address = line.substr(line.find("listening on ") + 13);
  std::string url = "http://" + address;
  auto first = RunToMenu(dir + "/profile", {"--backend", url});
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_FALSE(first.Contains("EmbeddedServices: backend on")) << first.output;
  auto second = RunToMenu(dir + "/profile", {"--backend", url});
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(LoggedInAs(first), LoggedInAs(second));
  EXPECT_FALSE(second.Contains("CreatePlayerCommand: new player")) << second.output;
  // The server is stopped before the folder with its database is removed.
  backend.Stop();
  std::filesystem::remove_all(dir);
}

TEST(ClientProgram, StateNeverReachedEndsWithAnErrorAfterTheLimit) {
  std::string profile = MakeTempDir("arena-e2e-");
  auto run = RunProgram(
      kArena, {"--headless", "--profile", profile, "--quit-after", "GameState", "--max-seconds", "3"});
  // Exit code 1 means the time limit ran out; a refused command line gives 2, as
  // CommandLineTest.cpp checks.
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(run.Contains("stopped before reaching GameState")) << run.output;
  std::filesystem::remove_all(profile);
}

}  // namespace
