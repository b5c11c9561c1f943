/*
 * Feeds a World frames of chosen length and checks what one Frame() call does: how many fixed
 * steps it takes, how its clocks advance, in what order its phases run and when posted tasks get
 * their turn. Input, physics and render are callbacks supplied by the test, so no window is
 * needed. The last test lets HeadlessLoop run the frames until a limit or a quit request ends it.
 */
#include "Probe.h"

#include "engine/core/HeadlessLoop.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

using test::Probe;
using test::Recorder;
using Events = std::vector<std::string>;

TEST(Frame, FixedStepsFollowGameTimeAtFiftyHertz) {
  struct Case {
    const char* name;
    std::vector<float> frames;
    std::vector<int> steps;
  };
  // Time short of a 0.02 s step is carried over: 0.03 gives one step and leaves 0.01, and the next
  // 0.03 makes 0.04, two steps. Time cut off by the cap is dropped, so the frame after the 2 s
  // hitch takes one step.
  const Case cases[] = {
      {"60 fps",
       {1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f},
       {0, 1, 1, 1, 1, 1}},  // 0.1 s: five steps
      {"exact steps", {0.02f, 0.04f, 0.06f}, {1, 2, 3}},
      {"remainder carries", {0.03f, 0.03f}, {1, 2}},
      {"a long hitch is capped at 5", {2.0f, 0.02f}, {5, 1}},
      {"zero and negative frames", {0.0f, -1.0f}, {0, 0}},
  };
  for (const Case& c : cases) {
    World world;
    std::vector<int> steps;
    for (float dt : c.frames) {
      world.Frame(dt);
      steps.push_back(world.LastFixedSteps());
    }
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

TEST(Frame, TimeValues) {
  World world;
  world.GetTime().SetTimeScale(0.5f);
  world.Frame(0.04f);
  const Time& time = world.GetTime();
  EXPECT_FLOAT_EQ(time.DeltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.04f);
  EXPECT_EQ(world.LastFixedSteps(), 1);  // physics follows scaled time
  world.Frame(1.0f);                     // game step capped at 0.1 s, real time not
  // The cap comes before the scale: 1.0 is cut to 0.1 and halved to 0.05. Scaling first would give
  // 0.5, cut to 0.1.
  EXPECT_NEAR(time.Now(), 0.02 + 0.05, 1e-6);
  EXPECT_NEAR(time.RealTime(), 1.04, 1e-6);
  EXPECT_EQ(time.FrameCount(), 2);
  EXPECT_FLOAT_EQ(time.FixedDeltaTime(), 0.02f);
}

// Records every phase of the frame through hooks, a component, a routine and a tween.
TEST(Frame, PhasesRunInTheDocumentedOrder) {
  Recorder recorder;
  World world;
  world.SetInputPoll([&] { recorder.Add("input"); });
  world.SetPhysicsStep([&](float) { recorder.Add("physics"); });
  world.SetRender([&] { recorder.Add("render"); });
  GameObject& object = world.CreateObject("A");
  auto& probe = object.AddComponent<Probe>(&recorder, "p");
  // The routine records only after its first co_await, so its event shows when waiting routines
  // are resumed.
  probe.StartRoutine(MakeRoutine([&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      recorder.Add("routine");
    }
  }));
  world.Tweens().DelayedCall(
      0.0f, [&] { recorder.Add("delayed"); }, probe.LifetimeToken());
  world.Post([&] { recorder.Add("posted"); });
  world.Scenes().RegisterScene("S", {{"objects", nlohmann::json::array()}});
  world.Scenes().LoadScene("S")->OnCompleted([&] { recorder.Add("scene"); });
  // The probe has to outlive the scene load that completes in this frame, as its later events are
  // expected.
  object.MarkPersistent();
  // Drops what was recorded during the setup, so that the list holds one frame. Its 0.02 s make
  // exactly one fixed step.
  recorder.events.clear();
  world.Frame(0.02f);
  EXPECT_EQ(recorder.events, (Events{"posted", "input", "scene", "p:start", "p:fixed", "physics", "p:update",
                                     "routine", "delayed", "render"}));
}

TEST(Frame, PostedTasksFromOtherThreadsRunOnTheNextFrame) {
  World world;
  int ran = 0;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) world.Post([&] { ++ran; });
  });
  // After the join `ran` can be read without a lock, and it is still 0 because posting does not
  // run the task.
  worker.join();
  EXPECT_EQ(ran, 0);
  world.Post([&] { world.Post([&] { ran += 1000; }); });  // posted while draining: next frame
  world.Frame(0.01f);
  // The first frame runs the 100 tasks and the outer one, which queues the inner; the second adds
  // its 1000.
  EXPECT_EQ(ran, 100);
  world.Frame(0.01f);
  EXPECT_EQ(ran, 1100);
}

TEST(HeadlessLoop, StopsAtLimitsOrQuit) {
  World world;
  HeadlessLoop loop(world);
  EXPECT_EQ(loop.Run({.maxFrames = 10}), 10);
  EXPECT_NEAR(world.GetTime().Now(), 10.0 / 60.0, 1e-5);
  // Ten frames of 0.1 s make the full second, although the world already stands at 10/60 s: the
  // limit counts from the start of this run.
  EXPECT_EQ(loop.Run({.frameTime = 0.1f, .maxSeconds = 1.0}), 10);

  std::int64_t frames = 0;
  world.SetRender([&] {
    if (++frames == 3) world.RequestQuit();
  });
  // The frame that asks to quit is finished and counted, hence 3.
  EXPECT_EQ(loop.Run({.mode = HeadlessLoop::Mode::RealTime, .targetRate = 200.0f, .maxFrames = 100}), 3);
  EXPECT_GT(world.GetTime().RealTime(), 0.0);
}

}  // namespace
}  // namespace engine
