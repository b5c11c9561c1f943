/*
 * Drives coroutine routines through a RoutineRunner with hand-fed time steps and checks when each
 * segment runs. The coroutines append strings to a trace, and the tests compare that trace after
 * Start and after a Tick, so order and timing show in one value. Start runs a routine up to its
 * first suspension, and a later Tick resumes it once its wait is over. Further cases end routines
 * early through an expired owner, Stop, StopAll, an escaping exception or destruction of the
 * runner. Traces are passed by raw pointer, so they must stay alive for as long as a routine can
 * be resumed.
 */
#include "engine/timing/RoutineRunner.h"

#include "engine/log/LogCapture.h"
#include "engine/timing/AsyncOperation.h"
#include "engine/timing/Lifetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Lifetime;
using engine::Routine;
using engine::RoutineRunner;
using engine::log::Level;
using engine::log::LogCapture;

namespace {

using Trace = std::vector<std::string>;

// One Tick in seconds, mostly passed as both game and real time. Two of them sum to 0.04 and three
// to 0.06, which places the end of the 0.05 s wait in Child on the third.
constexpr float kFrame = 0.02f;

// Pushes one entry per segment, so a routine of n frames needs n Ticks to finish. With n = 2 and
// the name "a", Start gives a0, the first Tick a1 and the second a-end. The name is taken by value
// so that it lives in the coroutine frame across suspensions.
Routine CountFrames(Trace* trace, std::string name, int frames) {
  for (int i = 0; i < frames; ++i) {
    trace->push_back(name + std::to_string(i));
    co_await engine::NextFrame();
  }
  trace->push_back(name + "-end");
}

// Holds `alive` in its frame, so the test can see when the frame is destroyed.
Routine HoldForever(Trace* trace, [[maybe_unused]] std::shared_ptr<int> alive) {
  // The loop has no exit, so this routine ends only by being stopped or destroyed. The trace size
  // is one for Start plus one for each resume.
  for (;;) {
    trace->push_back("tick");
    co_await engine::NextFrame();
  }
}

Routine Child(Trace* trace, bool fail) {
  trace->push_back("child-start");
  co_await engine::NextFrame();
  // Thrown after a suspension, so the exception arises while a Tick is resuming the child and not
  // during the parent's Start.
  if (fail) throw std::runtime_error("child broke");
  co_await engine::WaitSeconds(0.05f);
  trace->push_back("child-end");
}

Routine Parent(Trace* trace, bool childFails) {
  trace->push_back("parent-start");
  try {
    // A failure inside the child is rethrown out of this co_await, which is why an ordinary try
    // block around it can catch it.
    co_await Child(trace, childFails);
  } catch (const std::exception& e) {
    trace->push_back(std::string("caught ") + e.what());
  }
  trace->push_back("parent-end");
}

Routine Throws(Trace* trace) {
  trace->push_back("before");
  co_await engine::NextFrame();
  throw std::runtime_error("boom");
}

Routine WaitOperation(Trace* trace, engine::AsyncOperationPtr operation) {
  co_await engine::WaitFor(operation);
  trace->push_back("loaded");
}

Routine WaitGame(Trace* trace, float seconds) {
  co_await engine::WaitSeconds(seconds);
  trace->push_back("game");
}

Routine WaitReal(Trace* trace, float seconds) {
  co_await engine::WaitSecondsRealtime(seconds);
  trace->push_back("real");
}

Routine WaitFlag(Trace* trace, const bool* flag) {
  // Captures the pointer and not the bool, so each check reads the test's current value.
  co_await engine::WaitUntil([flag] { return *flag; });
  trace->push_back("flag");
}

// Takes the ids by pointer because Start returns an id only after the first segment has run. The
// first co_await gives the test time to store both ids before they are read.
Routine StopThenContinue(RoutineRunner* runner, Trace* trace, const engine::RoutineId* self,
                         const engine::RoutineId* other) {
  co_await engine::NextFrame();
  trace->push_back(std::string("stopper other=") + (runner->Stop(*other) ? "yes" : "no"));
  // Stopping itself must not destroy the frame that is executing: the code runs on to the next
  // co_await, and only the resume after it is dropped.
  runner->Stop(*self);
  trace->push_back("stopper after self-stop");
  co_await engine::NextFrame();
  trace->push_back("stopper resumed");  // must never happen
}

Routine Spawner(RoutineRunner* runner, Trace* trace) {
  co_await engine::NextFrame();
  trace->push_back("spawner");
  runner->Start(CountFrames(trace, "late", 1));
}

}  // namespace

TEST(RoutineRunner, StartRunsFirstSegmentAndTickResumesInStartOrder) {
  RoutineRunner runner;
  Trace trace;
  runner.Start(CountFrames(&trace, "a", 2));
  runner.Start(CountFrames(&trace, "b", 1));
  EXPECT_EQ(trace, (Trace{"a0", "b0"}));
  // Both routines resume in this Tick, the one started first going first, so a1 comes before
  // b-end. Count falls to 1 because b has finished.
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, (Trace{"a0", "b0", "a1", "b-end"}));
  EXPECT_EQ(runner.Count(), 1u);
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace.back(), "a-end");
  EXPECT_EQ(runner.Count(), 0u);
}

TEST(RoutineRunner, RoutineStartedDuringTickRunsAtOnceAndResumesNextTick) {
  RoutineRunner runner;
  Trace trace;
  runner.Start(Spawner(&runner, &trace));
  runner.Tick(kFrame, kFrame);
  // late0 is pushed by the Start call inside the Tick. If the new routine were also resumed in
  // that Tick, late-end would already be here.
  EXPECT_EQ(trace, (Trace{"spawner", "late0"}));
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, (Trace{"spawner", "late0", "late-end"}));
}

TEST(RoutineRunner, ExpiredOwnerDestroysRoutineWithoutResuming) {
  RoutineRunner runner;
  Trace trace;
  auto alive = std::make_shared<int>(0);
  // The only strong reference moves into the coroutine, so this weak pointer expires exactly when
  // the frame is destroyed.
  std::weak_ptr<int> watch = alive;
  auto owner = std::make_unique<Lifetime>();
  runner.Start(HoldForever(&trace, std::move(alive)), owner->Token(), owner->Key());
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace.size(), 2u);
  owner.reset();
  // Count leaves the routine out as soon as its owner is gone, without waiting for a Tick. The
  // frame's destruction is checked only after the next one.
  EXPECT_EQ(runner.Count(), 0u);
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace.size(), 2u);
  EXPECT_TRUE(watch.expired()) << "the routine's frame must be destroyed";
}

TEST(RoutineRunner, StartWithEndedOwnerDoesNotRun) {
  RoutineRunner runner;
  Trace trace;
  Lifetime owner;
  owner.End();
  // An id of 0 means nothing was started. The empty trace also shows that calling the coroutine
  // function runs none of its body.
  EXPECT_EQ(runner.Start(CountFrames(&trace, "x", 1), owner.Token(), owner.Key()), 0u);
  EXPECT_TRUE(trace.empty());
}

TEST(RoutineRunner, StopAllStopsOnlyThatOwnersRoutines) {
  RoutineRunner runner;
  Trace traceA, traceB;
  Lifetime ownerA, ownerB;
  runner.Start(HoldForever(&traceA, nullptr), ownerA.Token(), ownerA.Key());
  runner.Start(HoldForever(&traceA, nullptr), ownerA.Token(), ownerA.Key());
  const auto idB = runner.Start(HoldForever(&traceB, nullptr), ownerB.Token(), ownerB.Key());
  // Only the key selects what is stopped. traceA keeps its two entries from two Starts, while
  // traceB reaches two through one Start and one Tick.
  runner.StopAll(ownerA.Key());
  EXPECT_EQ(runner.Count(), 1u);
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(traceA.size(), 2u) << "only the first segments ran";
  EXPECT_EQ(traceB.size(), 2u);
  EXPECT_TRUE(runner.IsRunning(idB));
}

TEST(RoutineRunner, StopFromInsideAnotherRoutineAndFromItself) {
  RoutineRunner runner;
  Trace trace, victimTrace;
  engine::RoutineId self = 0;
  engine::RoutineId victim = 0;
  self = runner.Start(StopThenContinue(&runner, &trace, &self, &victim));
  victim = runner.Start(HoldForever(&victimTrace, nullptr));
  // The stopper was started first and so resumes first, which lets it stop the victim before the
  // victim's turn in the same Tick.
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, (Trace{"stopper other=yes", "stopper after self-stop"}));
  EXPECT_EQ(victimTrace.size(), 1u) << "stopped earlier in the same Tick: not resumed";
  runner.Tick(kFrame, kFrame);
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace.size(), 2u);
  EXPECT_EQ(runner.Count(), 0u);
  // Stop returns false for an id that is no longer running.
  EXPECT_FALSE(runner.Stop(self));
}

TEST(RoutineRunner, NestedRoutineRunsInsideParentAndParentGoesOnWhenItEnds) {
  RoutineRunner runner;
  Trace trace;
  // The Tick that resumes the child from NextFrame only begins the timed wait and adds nothing to
  // it. The next three bring the sum to 0.02, 0.04 and 0.06, so the 0.05 s wait ends on the fourth
  // Tick. The parent goes on in that same Tick, without a frame in between.
  runner.Start(Parent(&trace, false));
  EXPECT_EQ(trace, (Trace{"parent-start", "child-start"}));
  runner.Tick(kFrame, kFrame);  // child: past NextFrame, now waiting 0.05 s
  runner.Tick(kFrame, kFrame);
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace.size(), 2u);
  runner.Tick(kFrame, kFrame);  // 0.06 s summed
  EXPECT_EQ(trace, (Trace{"parent-start", "child-start", "child-end", "parent-end"}));
  EXPECT_EQ(runner.Count(), 0u);
}

TEST(RoutineRunner, NestedFailureReachesParent) {
  RoutineRunner runner;
  Trace trace;
  runner.Start(Parent(&trace, true));
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, (Trace{"parent-start", "child-start", "caught child broke", "parent-end"}));
}

TEST(RoutineRunner, EscapingExceptionIsLoggedAndOthersKeepRunning) {
  LogCapture capture;
  RoutineRunner runner;
  Trace trace;
  const auto id = runner.Start(Throws(&trace));
  // Started after the failing routine, so its turn comes after the exception in the same Tick. It
  // needs two Ticks to reach other-end.
  runner.Start(CountFrames(&trace, "other", 2));
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(capture.Count(Level::Error, "RoutineRunner: routine " + std::to_string(id) + " failed: boom"), 1);
  EXPECT_FALSE(runner.IsRunning(id));
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace.back(), "other-end");
}

TEST(RoutineRunner, WaitForOperation) {
  RoutineRunner runner;
  Trace trace;
  auto operation = engine::AsyncOperation::Create();
  runner.Start(WaitOperation(&trace, operation));
  runner.Tick(kFrame, kFrame);
  EXPECT_TRUE(trace.empty());
  operation->Complete();
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, Trace{"loaded"});

  trace.clear();
  // The co_await does not suspend here, so the entry is pushed within Start, before any Tick.
  runner.Start(WaitOperation(&trace, engine::AsyncOperation::Completed()));
  EXPECT_EQ(trace, Trace{"loaded"}) << "an operation already done does not cost a frame";
}

TEST(RoutineRunner, GameSecondsFollowScaledTimeAndRealSecondsDoNot) {
  RoutineRunner runner;
  Trace trace;
  // Tick takes game time first and real time second. After nine Ticks the sums are 0.45 and 0.9 s,
  // and the tenth brings real time to 1.0. Game time gets there on the twentieth.
  runner.Start(WaitGame(&trace, 1.0f));
  runner.Start(WaitReal(&trace, 1.0f));
  // Time scale 0.5: 1 s of game time takes 2 s of real time.
  for (int i = 0; i < 9; ++i) runner.Tick(0.05f, 0.1f);
  EXPECT_TRUE(trace.empty());
  runner.Tick(0.05f, 0.1f);
  EXPECT_EQ(trace, Trace{"real"});
  for (int i = 0; i < 9; ++i) runner.Tick(0.05f, 0.1f);
  EXPECT_EQ(trace, Trace{"real"});
  runner.Tick(0.05f, 0.1f);
  EXPECT_EQ(trace, (Trace{"real", "game"}));
}

TEST(RoutineRunner, WaitUntilIsCheckedEachTick) {
  RoutineRunner runner;
  Trace trace;
  bool flag = false;
  runner.Start(WaitFlag(&trace, &flag));
  runner.Tick(kFrame, kFrame);
  runner.Tick(kFrame, kFrame);
  EXPECT_TRUE(trace.empty());
  flag = true;
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, Trace{"flag"});
}

TEST(RoutineRunner, DestroyingTheRunnerDestroysSuspendedFrames) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  Trace trace;
  {
    RoutineRunner runner;
    // Suspended inside Child when the runner goes, so a parent frame holding a nested one is torn
    // down as well.
    runner.Start(Parent(&trace, false));
    runner.Start(HoldForever(&trace, std::move(alive)));
  }
  EXPECT_TRUE(watch.expired());
}

TEST(RoutineRunner, MakeRoutineKeepsLambdaCapturesAlive) {
  RoutineRunner runner;
  Trace trace;
  {
    std::string name = "captured";
    // A lambda coroutine reads its captures from the closure object, not from its own frame. This
    // closure is a temporary that ends with the statement, so MakeRoutine has to keep it alive
    // until the Tick resumes the body and reads name.
    runner.Start(engine::MakeRoutine([name, &trace]() -> Routine {
      co_await engine::NextFrame();
      trace.push_back(name);
    }));
  }
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(trace, Trace{"captured"});
}

TEST(RoutineRunner, FailingConditionEndsItsRoutineEvenWhenItStartedOthers) {
  LogCapture capture;
  RoutineRunner runner;
  Trace trace;
  // Starting routines from the condition grows the runner's list while it is being checked.
  const auto id = runner.Start(engine::MakeRoutine([&]() -> Routine {
    co_await engine::WaitUntil([&]() -> bool {
      // Keeps the condition false while Start runs. Pushing "go" later makes the next check take
      // the throwing path.
      if (trace.empty()) return false;
      for (int i = 0; i < 32; ++i) runner.Start(HoldForever(&trace, nullptr));
      throw std::runtime_error("bad condition");
    });
    trace.push_back("never");
  }));
  trace.push_back("go");
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(
      capture.Count(Level::Error, "RoutineRunner: routine " + std::to_string(id) + " failed: bad condition"),
      1);
  EXPECT_FALSE(runner.IsRunning(id));
  // The 32 routines started by the condition remain, and the one whose condition threw is gone.
  EXPECT_EQ(runner.Count(), 32u);
  runner.Tick(kFrame, kFrame);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "never"), 0);
}
