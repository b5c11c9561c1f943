// The shared child-process runner, on /bin/sh scripts: line waits, reads, exit codes and stops.

#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Shell(const std::string& script) {
  return {"/bin/sh", "-c", script};
}

// One script walks the read position through the output: a match, a failed search, a whole line,
// then the unfinished tail.
TEST(ChildProcessTest, LinesAreReadInOrderOnceEach) {
  ChildProcess child(Shell("echo one; echo two; echo three; printf partial; exit 3"));
  EXPECT_EQ(child.WaitForLine("two", 5s), "two");
  // The failed wait must not use up the lines it searched, since the next ReadLine still expects
  // "three".
  EXPECT_EQ(child.WaitForLine("two", 200ms), "") << "a line is consumed once";
  EXPECT_EQ(child.ReadLine(), "three");
  EXPECT_EQ(child.ReadLine(), "partial") << "the unfinished tail at the end of the output";
  EXPECT_EQ(child.Wait(5s), 3);
  EXPECT_EQ(child.Output(), "one\ntwo\nthree\npartial");
}

TEST(ChildProcessTest, ExitCodesSignalsAndStops) {
  ChildProcess missing({"/no/such/program"});
  EXPECT_EQ(missing.Wait(5s), 127);
  EXPECT_NE(missing.Output().find("cannot run /no/such/program"), std::string::npos) << missing.Output();

  // exec replaces the shell with sleep, so the later SIGKILL hits the sleeping process itself and
  // not a shell that would leave it behind.
  ChildProcess sleeper(Shell("echo up; exec sleep 30"));
  ASSERT_EQ(sleeper.WaitForLine("up", 5s), "up");
  EXPECT_EQ(sleeper.Wait(50ms), -1) << "still running";
  EXPECT_TRUE(sleeper.Running());
  sleeper.Signal(SIGKILL);
  EXPECT_EQ(sleeper.Wait(5s), 128 + SIGKILL);

  // Stop asks with SIGTERM first, so a service ends cleanly.
  ChildProcess service(Shell("trap 'echo bye; exit 0' TERM; echo ready; while :; do sleep 0.05; done"));
  // The script echoes "ready" only after setting its trap; a SIGTERM sent sooner could end the
  // shell with 143 (128 + 15) instead of 0.
  ASSERT_EQ(service.WaitForLine("ready", 5s), "ready");
  service.Stop();
  // Stop() has already waited for the end, so a zero timeout is enough to get the exit code.
  EXPECT_EQ(service.Wait(0ms), 0);
  EXPECT_NE(service.Output().find("bye"), std::string::npos);
}

TEST(ChildProcessTest, RunProgramStopsAtItsLimit) {
  const ProgramResult quick = RunProgram("/bin/sh", {"-c", "echo hi; echo err >&2"});
  EXPECT_EQ(quick.exitCode, 0);
  // One newline comes from each stream; the order of the two is not checked.
  EXPECT_EQ(quick.Count("\n"), 2);
  EXPECT_TRUE(quick.Contains("err")) << "stderr is captured with stdout";
  const ProgramResult slow = RunProgram("/bin/sh", {"-c", "exec sleep 30"}, std::chrono::seconds(1));
  EXPECT_TRUE(slow.timedOut);
  EXPECT_EQ(slow.exitCode, -1);
}

}  // namespace
}  // namespace test_support
