// Bad command lines of the three programs: each is refused at once with exit 2 and one line that names the
// program and the flag.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::string kBin = ARENA_BIN_DIR;

struct BadCommandLine {
  std::vector<std::string> args;
  std::string flag;  // the line names it
  std::string says;  // and says this
};

// Scratch files the cases point at: a plain file (so "FILE/x" can never be created, even by root), a folder.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(file) << "not a folder\n";
    std::ofstream(emptyKey) << "\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs every case and checks exit code 2 and the single "PROGRAM: ..." line.
  void ExpectRefused(const std::string& program, const std::vector<BadCommandLine>& cases) {
    for (const BadCommandLine& c : cases) {
      std::string shown;
      for (const std::string& arg : c.args) shown += arg + " ";
      SCOPED_TRACE(program + " " + shown);
      const ProgramResult run = RunProgram(kBin + "/" + program, c.args, std::chrono::seconds(15));
      EXPECT_FALSE(run.timedOut);
      EXPECT_EQ(run.exitCode, 2) << run.output;
      EXPECT_EQ(run.output.rfind(program + ": ", 0), 0u) << run.output;
      EXPECT_EQ(run.Count("\n"), 1) << run.output;
      EXPECT_TRUE(run.Contains(c.flag)) << run.output;
      EXPECT_TRUE(run.Contains(c.says)) << run.output;
    }
  }

  std::string dir = MakeTempDir("arena-cli-");
  std::string file = dir + "/file";
  std::string emptyKey = dir + "/empty.key";
  std::string unwritableLog = file + "/arena.log";
};

TEST_F(CommandLineTest, ClientRefusesBadCommandLines) {
  const std::string profile = dir + "/profile";
  ExpectRefused("arena",
                {
                    {{"--no-such-flag"}, "--no-such-flag", "not expected"},
                    {{"--headless", "--backend", "notaurl"}, "--backend", "http://HOST:PORT"},
                    {{"--backend", "http://127.0.0.1"}, "--backend", "http://HOST:PORT"},
                    {{"--backend", "http://no-such-host.invalid:7350"}, "--backend", "resolve"},
                    {{"--headless", "--realtime", "nohost"}, "--realtime", "HOST:PORT"},
                    {{"--realtime", "127.0.0.1:70000"}, "--realtime", "HOST:PORT"},
                    {{"--realtime", "no-such-host.invalid:7351"}, "--realtime", "resolve"},
                    {{"--quit-after", "Menu"}, "--quit-after", "Menu"},
                    {{"--max-seconds", "soon"}, "--max-seconds", "soon"},
                    {{"--max-seconds", "-1"}, "--max-seconds", "-1"},
                    {{"--profile", profile, "--log-file", unwritableLog}, "--log-file", "cannot open"},
                    {{"--profile", profile, "--log-file", dir}, "--log-file", "cannot open"},
                    {{"--profile", file + "/profile"}, "--profile", "cannot create"},
                });
}

TEST_F(CommandLineTest, RealtimeRefusesBadCommandLines) {
  ExpectRefused("arena-realtime",
                {
                    {{"--no-such-flag"}, "--no-such-flag", "not expected"},
                    {{"--listen", "nohost"}, "--listen", "HOST:PORT"},
                    {{"--listen", "127.0.0.1:99999"}, "--listen", "HOST:PORT"},
                    {{"--listen", "no-such-host.invalid:0"}, "--listen", "resolve"},
                    {{"--max-ccu", "0"}, "--max-ccu", "0"},
                    {{"--tick-rate", "many"}, "--tick-rate", "many"},
                    {{"--listen", "127.0.0.1:0", "--log-file", unwritableLog}, "--log-file", "cannot open"},
                });
}

TEST_F(CommandLineTest, BackendRefusesBadCommandLines) {
  const std::string db = dir + "/backend.db";
  const std::string missingKey = dir + "/missing.key";
  ExpectRefused(
      "arena-backend",
      {
          {{"--no-such-flag"}, "--no-such-flag", "not expected"},
          {{"--listen", "nohost", "--db", db}, "--listen", "HOST:PORT"},
          {{"--listen", "no-such-host.invalid:0", "--db", db}, "--listen", "resolve"},
          {{"--listen", "127.0.0.1:0"}, "--db", "required"},
          {{"--db", db, "--threads", "1"}, "--threads", "1"},
          {{"--db", db, "--synchronous", "sometimes"}, "--synchronous", "sometimes"},
          {{"--db", db, "--admin-key-file", missingKey}, "--admin-key-file", "does not exist"},
          {{"--db", db, "--admin-key-file", emptyKey}, "--admin-key-file", "is empty"},
          {{"--db", db, "--admin-key-file", dir}, "--admin-key-file", "is a folder"},
          {{"--listen", "127.0.0.1:0", "--db", db, "--log-file", unwritableLog}, "--log-file", "cannot open"},
          {{"seed", "--db", db}, "--content", "required"},
      });
}

// Names resolve the same way in both services: localhost is served on its address.
TEST_F(CommandLineTest, ServicesListenOnAHostName) {
  ChildProcess realtime(kBin + "/arena-realtime", {"--listen", "localhost:0"});
  EXPECT_NE(realtime.WaitForLine("arena-realtime: listening on 127.0.0.1:"), "");
  ChildProcess backend(kBin + "/arena-backend", {"--listen", "localhost:0", "--db", dir + "/backend.db"});
  EXPECT_NE(backend.WaitForLine("arena-backend: listening on "), "");
}

// --max-seconds alone is a time limit too: running out of it is a failure, with or without --quit-after.
TEST_F(CommandLineTest, ClientRunningOutOfTimeFails) {
  const ProgramResult run =
      RunProgram(kBin + "/arena", {"--headless", "--profile", dir + "/profile", "--max-seconds", "2"},
                 std::chrono::seconds(60));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(run.Contains("gave up after 2 s")) << run.output;
}

// Headless, the frame for --screenshot is drawn off-screen instead of the run failing.
TEST_F(CommandLineTest, ClientHeadlessScreenshotIsDrawnOffScreen) {
  const std::string png = dir + "/menu.png";
  // The GL driver is unloaded at exit, so a sanitizer build's leak checker would blame its allocations on
  // an unknown module; our own drawing is leak-checked in-process by the screens tests, which keep it loaded.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0";
  const ProgramResult run =
      RunProgram("/usr/bin/env",
                 {options, kBin + "/arena", "--headless", "--profile", dir + "/profile", "--quit-after",
                  "MenuState", "--screenshot", png, "--max-seconds", "60"},
                 std::chrono::seconds(90));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.Contains("XDG_RUNTIME_DIR")) << run.output;
  std::ifstream in(png, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

// Without --profile the client keeps its files where the desktop keeps application data.
TEST_F(CommandLineTest, ClientDefaultProfileFollowsXdgDataHome) {
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  const ProgramResult run =
      RunProgram(kBin + "/arena", {"--headless", "--quit-after", "MenuState", "--max-seconds", "60"},
                 std::chrono::seconds(90));
  if (before) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_directory(dir + "/arena")) << run.output;
  EXPECT_FALSE(fs::is_empty(dir + "/arena"));
}

}  // namespace
