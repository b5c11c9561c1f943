/*
 * Drives small UI components through a real World, stepped by hand in an empty scene. SetUp
 * registers the component types before a test creates objects with them. The tests then set
 * fields, run a known number of frames and read the result from the CanvasGroup, an active flag or
 * an object handle. Since the fade and the destroy delay both depend on elapsed time, the frame
 * counts decide which phase a check sees.
 */
#include "game/ui/AnimationCanvasGroup.h"
#include "game/ui/DestroyAfterDelay.h"
#include "game/ui/OnMouseDownChangeObjectState.h"
#include "game/ui/PersistentSceneObject.h"
#include "game/ui/ToggleRunCanvasAnimation.h"
#include "game/ui/UiComponents.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class ShellComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents(world.Registry());
    world.Scenes().CreateScene("Test");
  }
  // With the default step, n frames advance n * 0.05 s, so Frames(3) is 0.15 s.
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  engine::GameObject& Panel(const char* name) {
    auto& object = world.CreateObject(name);
    object.AddComponent<engine::CanvasGroup>();
    object.AddComponent<AnimationCanvasGroup>();
    return object;
  }
  engine::World world;
};

TEST_F(ShellComponents, SwitchingTabsFadesOnePanelOutAndTheOtherIn) {
  auto& first = Panel("First");
  auto& second = Panel("Second");
  // Starts transparent so that the fade in has a distance to cover.
  second.GetComponent<engine::CanvasGroup>()->alpha = 0;
  auto& tab = world.CreateObject("SecondTab");
  auto& toggle = tab.AddComponent<engine::Toggle>();
  auto& runner = tab.AddComponent<ToggleRunCanvasAnimation>();
  runner.ObjectToOff.push_back(
      engine::Handle<AnimationCanvasGroup>(first.GetComponent<AnimationCanvasGroup>()));
  runner.ObjectToOn.push_back(
      engine::Handle<AnimationCanvasGroup>(second.GetComponent<AnimationCanvasGroup>()));
  Frames(1);

  toggle.SetIsOn(true);
  auto* firstGroup = first.GetComponent<engine::CanvasGroup>();
  auto* secondGroup = second.GetComponent<engine::CanvasGroup>();
  EXPECT_FALSE(firstGroup->interactable);  // at once, not at the end of the fade
  EXPECT_FALSE(firstGroup->blocksRaycasts);
  EXPECT_TRUE(secondGroup->interactable);
  Frames(3);  // 0.15 s: half-way
  EXPECT_GT(firstGroup->alpha, 0.0f);
  EXPECT_LT(secondGroup->alpha, 1.0f);
  Frames(4);  // past 0.3 s
  EXPECT_FLOAT_EQ(firstGroup->alpha, 0.0f);
  EXPECT_FLOAT_EQ(secondGroup->alpha, 1.0f);

  toggle.SetIsOn(false);  // turning off switches nothing
  // Ten frames are 0.5 s, longer than a whole fade, so a fade started by switching off would show
  // in the alpha.
  Frames(10);
  EXPECT_FLOAT_EQ(secondGroup->alpha, 1.0f);
}

TEST_F(ShellComponents, DestroyAfterDelayUsesRealTimeAndDiesQuietlyWithItsObject) {
  world.GetTime().SetTimeScale(0.0f);  // game time stands still; the delay runs in real time
  auto& doomed = world.CreateObject("Doomed");
  auto handle = doomed.Handle();
  doomed.SetActive(false);  // so that the delay is set before the component is created
  doomed.AddComponent<DestroyAfterDelay>().Delay = 0.5f;
  doomed.SetActive(true);
  Frames(5);  // 0.25 s
  EXPECT_TRUE(handle);
  // Eleven frames in total make 0.55 s, just past the 0.5 s delay.
  Frames(6);
  EXPECT_FALSE(handle);

  auto& early = world.CreateObject("Early");
  early.SetActive(false);
  early.AddComponent<DestroyAfterDelay>().Delay = 0.2f;
  early.SetActive(true);
  world.Destroy(early);
  Frames(10);  // the cancelled timer must not touch the freed object
  // Doomed went by its timer and Early by Destroy, so a leftover of either would show in the
  // count.
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(ShellComponents, PressActivatesThenDeactivates) {
  auto& a = world.CreateObject("A");
  auto& b = world.CreateObject("B");
  a.SetActive(false);
  auto& switcher = world.CreateObject("Switch").AddComponent<OnMouseDownChangeObjectState>();
  switcher.ToOn.push_back(a.Handle());
  switcher.ToOff.push_back(b.Handle());
  switcher.ToOff.push_back(a.Handle());  // listed in both: off wins, because it comes second
  switcher.OnPointerDown();
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_FALSE(b.ActiveSelf());
}

TEST_F(ShellComponents, PersistentObjectSurvivesASceneLoad) {
  world.Scenes().RegisterScene("Next", {{"objects", nlohmann::json::array()}});
  auto& keeper = world.CreateObject("Keeper");
  keeper.AddComponent<PersistentSceneObject>();
  // The control object: it lacks the component, so its loss shows that the load really replaced
  // the scene.
  auto& other = world.CreateObject("Other");
  // Handles are kept across the load because they test false once their object is gone, where a
  // reference would dangle.
  auto keeperHandle = keeper.Handle();
  auto otherHandle = other.Handle();
  world.Scenes().LoadScene("Next");
  Frames(2);
  EXPECT_TRUE(keeperHandle);
  EXPECT_FALSE(otherHandle);
}

}  // namespace
