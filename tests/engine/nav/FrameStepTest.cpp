// The frame-step hook navigation relies on: once per frame, after every Update, before routines and render.

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(FrameStep, RunsOncePerFrameAfterUpdateWithTheGameDelta) {
  // Declared before the world, so it outlives the component and the routine that write to it.
  std::vector<std::string> events;
  struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    void Update(float) override { events->push_back("update"); }
  };
  World world;
  GameObject& object = world.CreateObject("A");
  object.AddComponent<Recorder>().events = &events;
  object.GetComponent<Recorder>()->StartRoutine(MakeRoutine([&]() -> Routine {
    for (;;) {
      auto next = NextFrame();
      co_await next;
      events.push_back("routine");
    }
  }));
  float seen = -1.0f;
  world.SetFrameStep([&](float dt) {
    events.push_back("step");
    seen = dt;
  });
  world.SetRender([&] { events.push_back("render"); });
  world.GetTime().SetTimeScale(0.5f);
  world.Frame(0.04f);
  // The first frame only gets the component and the routine going; the order is judged on the
  // second.
  events.clear();
  world.Frame(0.04f);
  EXPECT_EQ(events, (std::vector<std::string>{"update", "step", "routine", "render"}));
  // The step gets the scaled delta: 0.04 * 0.5 = 0.02.
  EXPECT_FLOAT_EQ(seen, 0.02f);

  // A null step removes the hook, and the rest of the frame keeps its order.
  world.SetFrameStep(nullptr);
  events.clear();
  world.Frame(0.04f);
  EXPECT_EQ(events, (std::vector<std::string>{"update", "routine", "render"}));
}

}  // namespace
}  // namespace engine
