/*
 * Runs a World through frames of chosen length and compares the callbacks that components receive
 * with exact, ordered lists. Probes write their lines into the fixture's Recorder, injectors add
 * their own, and Hook lets a test change the world in the middle of an update. Where set-up would
 * add noise, a test clears the recorder first, so the list holds just the step being checked.
 * Frame length matters: a 0.02 frame brings a fixed step, while the lists for 0.005 frames contain
 * none.
 */
#include "Probe.h"

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace engine {
namespace {

using test::Probe;
using test::Recorder;
using Events = std::vector<std::string>;

// Calls a hook from Update, then forgets it (add/remove/destroy at run time from inside the loop).
class Hook : public Component {
 public:
  std::function<void(Hook&)> OnUpdate;
  void Update(float) override {
    // The function moves into a local before the call, so it runs once and stays alive even when
    // it removes or destroys this very component. Called through the member, it could lose its
    // captures while still running.
    if (auto fn = std::exchange(OnUpdate, nullptr)) fn(*this);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Injection is recorded, so its place in the order is checked too.
    world.ActiveScene()->SetInjector([this](Component& c) {
      // The pointer cast skips components that are not probes, such as Hook and Thrower. The line
      // goes straight to the recorder, so it appears even for a probe whose Log is still null.
      if (auto* probe = dynamic_cast<Probe*>(&c)) recorder.Add(probe->Label + ":injected");
    });
  }
  // Declared before the world and so destroyed after it: probes still alive at the end of a test
  // hold a pointer to this recorder.
  Recorder recorder;
  World world;
};

TEST_F(LifecycleTest, CreationPipelineThenStartBeforeFirstStepAndUpdate) {
  world.Registry().Register<Probe>("Probe");
  Template source(
      "Test/Pair",
      {{"name", "Root"},
       {"components", {{{"type", "Probe"}, {"fields", {{"Label", "root"}}}}}},
       {"children",
        {{{"name", "Kid"}, {"components", {{{"type", "Probe"}, {"fields", {{"Label", "kid"}}}}}}}}}});
  // Probes built from a template start with a null Log, so this injector has to attach it; the
  // created lines can appear only because injection comes first. The reference cast throws for
  // anything but a Probe, and this template holds nothing else.
  Injector inject = [this](Component& c) {
    auto& probe = dynamic_cast<Probe&>(c);
    probe.Log = &recorder;
    recorder.Add(probe.Label + ":injected");
  };
  // The override is passed by address, so inject must live until the call returns. It replaces the
  // scene's injector: each label gets one injected line, not two.
  GameObject* root = world.Instantiate(
      source, {.injectorOverride = &inject, .configure = [&](GameObject&) { recorder.Add("configure"); }});
  ASSERT_NE(root, nullptr);
  // Fields and configure first, then injection, then created for the whole tree before anything is enabled.
  EXPECT_EQ(recorder.events, (Events{"configure", "root:injected", "kid:injected", "root:created",
                                     "kid:created", "root:enabled", "kid:enabled"}));
  recorder.events.clear();
  world.Frame(0.02f);  // exactly one fixed step
  EXPECT_EQ(recorder.events,
            (Events{"root:start", "kid:start", "root:fixed", "kid:fixed", "root:update", "kid:update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstSteps) {
  GameObject& object = world.CreateObject("A");
  Probe* added = nullptr;
  object.AddComponent<Hook>().OnUpdate = [&](Hook& self) {
    added = &self.GetGameObject().AddComponent<Probe>(&recorder, "late");
  };
  world.Frame(0.02f);
  EXPECT_EQ(recorder.events, (Events{"late:injected", "late:created",
                                     "late:enabled"}));  // no update in the frame it was added
  recorder.events.clear();
  world.Frame(0.02f);
  EXPECT_EQ(recorder.events, (Events{"late:start", "late:fixed", "late:update"}));
  // Counts over both frames, so an update in the frame of the adding would make this 2.
  EXPECT_EQ(added->Updates, 1);
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndPropagate) {
  GameObject& parent = world.CreateObject("Parent");
  parent.SetActive(false);
  GameObject& child = world.CreateObject("Child", nullptr, &parent.GetTransform());
  auto& p = parent.AddComponent<Probe>(&recorder, "p");
  auto& c = child.AddComponent<Probe>(&recorder, "c");
  // Injection happens at once even on an inactive object, while created and enabled wait for
  // activation.
  EXPECT_EQ(recorder.events, (Events{"p:injected", "c:injected"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());

  recorder.events.clear();
  parent.SetActive(true);
  EXPECT_EQ(recorder.events, (Events{"p:created", "c:created", "p:enabled", "c:enabled"}));
  world.Frame(0.005f);
  EXPECT_EQ(p.Updates, 1);

  recorder.events.clear();
  // With c switched off by itself, turning the parent off and on reports p alone, and c comes back
  // only through its own call. The last frame then takes c from 1 update to 2.
  c.SetEnabled(false);
  parent.SetActive(false);
  parent.SetActive(true);
  c.SetEnabled(true);
  world.Frame(0.005f);
  // Created and started once only.
  EXPECT_EQ(recorder.events,
            (Events{"c:disabled", "p:disabled", "p:enabled", "c:enabled", "p:update", "c:update"}));
  EXPECT_EQ(c.Updates, 2);
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButStartsOnlyWhenEnabled) {
  world.Registry().Register<Probe>("Probe");
  Template source("Test/Off",
                  {{"components", {{{"type", "Probe"}, {"enabled", false}, {"fields", {{"Label", "x"}}}}}}});
  GameObject* made = world.Instantiate(source);
  auto* probe = made->GetComponent<Probe>();
  // The log is attached only now, so nothing the probe did during Instantiate left a line. The
  // x:injected entry comes from the fixture's injector, which needs no Log.
  probe->Log = &recorder;
  world.Frame(0.02f);
  EXPECT_EQ(probe->Updates, 0);
  EXPECT_EQ(probe->FixedUpdates, 0);
  probe->SetEnabled(true);
  world.Frame(0.02f);
  EXPECT_EQ(recorder.events, (Events{"x:injected", "x:enabled", "x:start", "x:fixed", "x:update"}));
}

TEST_F(LifecycleTest, DestroyIsImmediateForObserversAndFreesAtFrameEnd) {
  GameObject& parent = world.CreateObject("Parent");
  GameObject& child = world.CreateObject("Child", nullptr, &parent.GetTransform());
  auto& p = parent.AddComponent<Probe>(&recorder, "p");
  auto& c = child.AddComponent<Probe>(&recorder, "c");
  ObjectHandle parentHandle = parent.Handle();
  Handle<Probe> childProbe(&c);
  bool delayedRan = false;
  // The two frames below add up to 0.010, past the delay of 0.008, so the call would be due. It
  // must stay out because the token ties it to c, which is destroyed by then.
  world.Tweens().DelayedCall(
      0.008f, [&] { delayedRan = true; }, c.LifetimeToken());
  int routineSteps = 0;
  p.StartRoutine(MakeRoutine([&]() -> Routine {
    for (;;) {
      ++routineSteps;
      co_await NextFrame();
    }
  }));
  world.Frame(0.005f);
  // One pass up to the first co_await and one resume.
  EXPECT_EQ(routineSteps, 2);
  recorder.events.clear();

  GameObject* survivor = nullptr;
  // This hook is added after p and c, and the expected list has both of them updated before its
  // callback tears them down.
  parent.AddComponent<Hook>().OnUpdate = [&](Hook& self) {
    World& w = self.GetWorld();
    w.Destroy(self.GetGameObject());
    // Still readable during this frame; handles already none.
    EXPECT_TRUE(self.GetGameObject().IsDestroyed());
    EXPECT_EQ(self.GetGameObject().Name(), "Parent");
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(self.GetGameObject().GetComponent<Probe>(), nullptr);
    w.Destroy(self.GetGameObject());  // twice is harmless
    // Created in the same callback as the destruction, so the clean-up at the end of the frame has
    // to tell it from the objects on their way out.
    survivor = &w.CreateObject("Survivor");
  };
  // Once this returns, parent, child, p and c must not be used any more; the checks below rely on
  // the recorder, the counters and the world.
  world.Frame(0.005f);
  // Children before the parent; the destroyed components get no more updates.
  EXPECT_EQ(recorder.events,
            (Events{"p:update", "c:update", "c:disabled", "c:destroyed", "p:disabled", "p:destroyed"}));
  EXPECT_EQ(routineSteps, 2);  // the routine was stopped before this frame's routine pass
  EXPECT_FALSE(delayedRan);
  EXPECT_EQ(world.ObjectCount(), 1u);
  EXPECT_EQ(world.ActiveScene()->RootObjects(), std::vector<GameObject*>{survivor});
}

TEST_F(LifecycleTest, RemoveComponentAndSelfRemovalAtRunTime) {
  GameObject& object = world.CreateObject("A");
  auto& probe = object.AddComponent<Probe>(&recorder, "x");
  // Gets the created, enabled and start lines out of the way before the list is cleared.
  world.Frame(0.005f);
  recorder.events.clear();
  object.AddComponent<Hook>().OnUpdate = [](Hook& self) { self.GetGameObject().RemoveComponent(self); };
  world.Frame(0.005f);
  EXPECT_EQ(object.Components().size(), 1u);
  // No frame runs between this call and the list check, so disabled and destroyed have to be
  // reported inside the call itself.
  object.RemoveComponent(probe);
  EXPECT_EQ(recorder.events, (Events{"x:update", "x:disabled", "x:destroyed"}));
  EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
  world.Frame(0.01f);
  EXPECT_TRUE(object.Components().empty());
  EXPECT_EQ(world.ComponentCount(), 0u);
}

// Created handlers that remove what their copy does not need (by ownership, say) must not leave the removed
// parts half-born: they get no callbacks at all.
class Pruner : public Component {
 public:
  static void Fields(FieldVisitor&, Pruner&) {}
  // Both lookups are dereferenced unchecked, so the object needs a Probe beside this component and
  // a child named Extra.
  void OnCreated() override {
    auto& object = GetGameObject();
    object.RemoveComponent(*object.GetComponent<Probe>());
    GetWorld().Destroy(GetTransform().Find("Extra")->Owner());
  }
};

// Pruner is listed before the Probe and sits above Extra, so its OnCreated comes before theirs and
// can still keep them from being born.
TEST_F(LifecycleTest, PartsRemovedWhileCreatedNeverStart) {
  world.Registry().Register<Probe>("Probe");
  world.Registry().Register<Pruner>("Pruner");
  Template source(
      "Test/Pruned",
      {{"components", {{{"type", "Pruner"}}, {{"type", "Probe"}, {"fields", {{"Label", "gone"}}}}}},
       {"children",
        {{{"name", "Extra"}, {"components", {{{"type", "Probe"}, {"fields", {{"Label", "extra"}}}}}}}}}});
  // Attaches the log but writes no line of its own: whatever lands in the recorder must be a
  // callback that a removed part should not have had.
  Injector inject = [this](Component& c) {
    if (auto* probe = dynamic_cast<Probe*>(&c)) probe->Log = &recorder;
  };
  GameObject* root = world.Instantiate(source, {.injectorOverride = &inject});
  // Two frames, because a start can be put off to the next frame, as it is for components added
  // during an update.
  world.Frame(0.02f);
  world.Frame(0.02f);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(recorder.events.empty()) << recorder.events.front();
  EXPECT_EQ(root->GetTransform().ChildCount(), 0u);
  EXPECT_EQ(root->Components().size(), 1u);
}

TEST_F(LifecycleTest, RoutinesStopWhenTheObjectIsDeactivated) {
  GameObject& object = world.CreateObject("A");
  auto& probe = object.AddComponent<Probe>();
  int steps = 0;
  probe.StartRoutine(MakeRoutine([&]() -> Routine {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }));
  world.Frame(0.01f);
  object.SetActive(false);
  world.Frame(0.01f);
  object.SetActive(true);
  world.Frame(0.01f);
  // The first pass and the first frame make 2. Neither the inactive frame nor the one after
  // reactivation adds to it, so a stopped routine does not pick up again.
  EXPECT_EQ(steps, 2);
  object.SetActive(false);
  log::LogCapture capture;
  // A refused start returns 0 and logs a warning that names the object.
  EXPECT_EQ(probe.StartRoutine(MakeRoutine([]() -> Routine { co_return; })), 0u);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "inactive object A"));
}

// Fails in both callbacks. The expected counts, one error for OnCreated and one Update error for
// each of two frames, show that a failed OnCreated does not take the component out of the update
// loop.
class Thrower : public Component {
 public:
  void OnCreated() override { throw std::runtime_error("bad record"); }
  void Update(float) override { throw std::runtime_error("bad update"); }
};

TEST_F(LifecycleTest, AThrowingComponentIsLoggedAndTheFrameGoesOn) {
  log::LogCapture capture;
  GameObject& object = world.CreateObject("A");
  object.AddComponent<Thrower>();
  // Added behind the thrower, so it would miss its updates if the exception ended the loop.
  auto& after = object.AddComponent<Probe>(&recorder, "after");
  world.Frame(0.005f);
  world.Frame(0.005f);
  EXPECT_EQ(after.Updates, 2);
  EXPECT_EQ(capture.Count(log::Level::Error, "World: OnCreated of a component on A failed: bad record"), 1);
  EXPECT_EQ(capture.Count(log::Level::Error, "World: Update of a component on A failed: bad update"), 2);
}

TEST_F(LifecycleTest, FocusReachesRunningComponentsOnChange) {
  GameObject& object = world.CreateObject("A");
  object.AddComponent<Probe>(&recorder, "x");
  GameObject& off = world.CreateObject("Off");
  off.SetActive(false);
  off.AddComponent<Probe>(&recorder, "off");
  recorder.events.clear();
  // A world starts out focused, so this call must add no line.
  world.SetFocus(true);  // no change
  world.SetFocus(false);
  world.SetFocus(true);
  // No frame has run, so focus changes reach an enabled component even before its Start. Each
  // change gives the focus callback first and the pause callback second, and the inactive object
  // hears nothing.
  EXPECT_EQ(recorder.events, (Events{"x:blur", "x:pause", "x:focus", "x:resume"}));
}

}  // namespace
}  // namespace engine
