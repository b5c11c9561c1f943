#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kArena = std::string(ARENA_BIN_DIR) + "/arena";

TEST(ClientProgram, VersionAndHelp) {
  auto version = RunProgram(kArena, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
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

TEST(ClientProgram, HeadlessRunFollowsTheStatesToTheMenu) {
  std::string profile = MakeTempDir("arena-e2e-");
  auto run = RunProgram(kArena, {"--headless", "--profile", profile, "--quit-after", "MenuState",
                                 "--max-seconds", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Contains("MachineState: enter InitState")) << run.output;
  EXPECT_TRUE(run.Contains("MachineState: enter MenuState")) << run.output;
  std::filesystem::remove_all(profile);
}

TEST(ClientProgram, StateNeverReachedEndsWithAnErrorAfterTheLimit) {
  std::string profile = MakeTempDir("arena-e2e-");
  auto run = RunProgram(kArena, {"--headless", "--profile", profile, "--quit-after", "GameState",
                                 "--max-seconds", "3"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(run.Contains("stopped before reaching GameState")) << run.output;
  std::filesystem::remove_all(profile);
}

}  // namespace
