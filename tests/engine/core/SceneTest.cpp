/*
 * Checks scene loading, unloading and moves between scenes, with small scene files written by the
 * fixture. LoadScene and UnloadScene only queue a request and return an operation; the next Frame
 * carries it out and calls the hooks, which write to the same recorder as the probes. One list
 * therefore shows how hooks, injection and component callbacks interleave. The tests have to run a
 * frame after each request before they look at the result.
 */
#include "Probe.h"
#include "TempContent.h"

#include "engine/core/World.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using json = nlohmann::json;
using test::Probe;
using test::Recorder;
using Events = std::vector<std::string>;

// Builds a scene document with one object per label, where the label serves both as the object's
// name and as its probe's Label. The installers entry is extra data, which a test later reads back
// through Document().
json SceneWith(std::vector<std::string> labels) {
  // Starts as an array, so an empty list of labels gives [] and not null.
  json objects = json::array();
  for (const auto& label : labels) {
    objects.push_back(
        {{"name", label}, {"components", {{{"type", "Probe"}, {"fields", {{"Label", label}}}}}}});
  }
  return {{"objects", objects}, {"installers", {"ForOtherLayers"}}};
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Registry().Register<Probe>("Probe");
    // The order here sets the build indices: Start is 0, Menu 1 and Game 2.
    content.WriteJson("scenes/index.json", {"Start", "Menu", "Game"});
    content.WriteJson("scenes/Start.json", SceneWith({"s"}));
    content.WriteJson("scenes/Menu.json", SceneWith({"m1", "m2"}));
    content.WriteJson("scenes/Game.json", SceneWith({"g"}));
    world.Scenes().SetSceneHooks({
        .afterInstantiate =
            [this](Scene& scene) {
              recorder.Add(scene.Name() + ":afterInstantiate");
              // The injector is set on each scene as it comes in, after its objects exist but
              // before they are injected, so their probes have a log by the time they report
              // created.
              scene.SetInjector([this](Component& c) {
                // Throws for any other component type, so objects in these scenes may carry
                // nothing but probes.
                auto& probe = dynamic_cast<Probe&>(c);
                probe.Log = &recorder;
                recorder.Add(probe.Label + ":injected");
              });
            },
        .beforeUnload = [this](Scene& scene) { recorder.Add(scene.Name() + ":beforeUnload"); },
        .afterUnload = [this](Scene& scene) { recorder.Add(scene.Name() + ":afterUnload"); },
    });
  }
  std::vector<std::string> OpenScenes() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < world.Scenes().SceneCount(); ++i)
      names.push_back(world.Scenes().SceneAt(i)->Name());
    return names;
  }
  Recorder recorder;  // outlives the world, whose teardown still reports
  test::TempContent content;
  // Must follow content, whose folder it needs when it is constructed.
  World world{content.Root()};
};

TEST_F(SceneTest, LoadReplacesOpenScenesAtTheNextFrameAndKeepsPersistentObjects) {
  world.Scenes().LoadScene("Start");
  world.Frame(0.005f);
  ASSERT_EQ(world.ActiveScene()->Name(), "Start");
  EXPECT_EQ(world.ActiveScene()->BuildIndex(), 0);
  EXPECT_EQ(world.ActiveScene()->Document()["installers"][0], "ForOtherLayers");
  // Made while Start is active, so without the persistent mark below it would go when Start is
  // unloaded.
  GameObject& keeper = world.CreateObject("Keeper");
  keeper.AddComponent<Probe>(&recorder, "keep");
  keeper.MarkPersistent();
  world.Scenes().LoadScene("Menu", LoadSceneMode::Additive);
  world.Frame(0.005f);
  EXPECT_EQ(OpenScenes(), (Events{"Start", "Menu"}));
  recorder.events.clear();

  AsyncOperationPtr op = world.Scenes().LoadScene("Game");
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(world.ActiveScene()->Name(), "Start");  // nothing happens before the next frame
  world.Frame(0.005f);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(OpenScenes(), (Events{"Game"}));
  // Objects die before afterUnload; the new scene's objects exist before injection.
  EXPECT_EQ(recorder.events,
            (Events{"Start:beforeUnload", "s:disabled", "s:destroyed", "Start:afterUnload",
                    "Menu:beforeUnload", "m1:disabled", "m1:destroyed", "m2:disabled", "m2:destroyed",
                    "Menu:afterUnload", "Game:afterInstantiate", "g:injected", "g:created", "g:enabled",
                    "g:start", "keep:update", "g:update"}));
  EXPECT_FALSE(keeper.IsDestroyed());
  EXPECT_TRUE(keeper.IsPersistent());
  // The keeper and g; the objects of Start and Menu are gone.
  EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(SceneTest, UnloadRefusesTheOnlySceneAndUnknownScenesChangeNothing) {
  world.Scenes().LoadScene("Menu");
  world.Frame(0.005f);
  log::LogCapture capture;
  // Refused and failed requests still finish their operation, so a routine waiting for one would
  // not hang.
  auto refused = world.Scenes().UnloadScene("Menu");
  auto unknown = world.Scenes().LoadScene("Nowhere");
  world.Frame(0.005f);
  EXPECT_TRUE(refused->IsDone());
  EXPECT_TRUE(unknown->IsDone());
  EXPECT_EQ(capture.Count(log::Level::Warning, "SceneManager: cannot unload Menu: it is the only open scene"),
            1);
  EXPECT_EQ(capture.Count(log::Level::Error, "SceneManager: unknown scene Nowhere"), 1);
  EXPECT_EQ(OpenScenes(), (Events{"Menu"}));
  // Still m1 and m2, so Menu was neither unloaded nor loaded again.
  EXPECT_EQ(world.ObjectCount(), 2u);

  world.Scenes().LoadScene("Start", LoadSceneMode::Additive);
  world.Frame(0.005f);
  // Menu is in position 0 of the open scenes but has build index 1, and the overload takes the
  // latter. With Start open as well, the unload is now allowed.
  world.Scenes().UnloadScene(world.Scenes().SceneAt(0)->BuildIndex());  // by build index: Menu is 1
  world.Frame(0.005f);
  EXPECT_EQ(OpenScenes(), (Events{"Start"}));
  EXPECT_EQ(world.ActiveScene()->Name(), "Start");
}

TEST_F(SceneTest, RoutineWaitsForTheLoadAndObjectsMadeInCodeJoinTheActiveScene) {
  world.Scenes().RegisterScene("Code", SceneWith({"c"}));
  EXPECT_EQ(world.Scenes().BuildIndexOf("Code"), 3);  // after the listed scenes
  GameObject& runner = world.CreateObject("Runner");
  // The load below replaces the open scene, and the runner's routine would end with it if the
  // runner were not persistent.
  runner.MarkPersistent();
  auto& probe = runner.AddComponent<Probe>();
  std::string seen;
  probe.StartRoutine(MakeRoutine([&]() -> Routine {
    // The wait ends in the same frame that performs the load, so one Frame is enough for seen to
    // be set.
    co_await WaitFor(world.Scenes().LoadScene("Code"));
    seen = world.ActiveScene()->Name();
  }));
  world.Frame(0.005f);
  EXPECT_EQ(seen, "Code");
  EXPECT_NE(world.ActiveScene()->Find("c"), nullptr);
  EXPECT_EQ(&world.CreateObject("New").GetScene(), world.ActiveScene());
}

TEST_F(SceneTest, ReparentingFollowsTheParentsSceneAndActiveState) {
  world.Scenes().LoadScene("Game");
  world.Frame(0.005f);
  GameObject& holder = world.CreateObject("Holder");
  holder.SetActive(false);
  GameObject& moved = world.CreateObject("Moved", &world.PersistentScene());
  // The recorder is given directly, so this probe reports without depending on an injector.
  moved.AddComponent<Probe>(&recorder, "moved");
  ObjectHandle handle = moved.Handle();
  recorder.events.clear();

  // One call changes two things: moved leaves the persistent scene for the holder's, and it
  // becomes inactive under the inactive holder, which disables its probe.
  moved.GetTransform().SetParent(&holder.GetTransform());
  EXPECT_EQ(&moved.GetScene(), &holder.GetScene());
  EXPECT_FALSE(moved.ActiveInHierarchy());
  EXPECT_EQ(recorder.events, (Events{"moved:disabled"}));

  world.Scenes().LoadScene("Start");
  world.Frame(0.005f);
  EXPECT_FALSE(handle);  // went with its new scene
  // The moved probe was created before it was disabled, so it still gets its destroyed callback.
  // Of() leaves out the hook lines and the other events.
  EXPECT_EQ(recorder.Of("destroyed"), (Events{"g", "moved"}));
}

}  // namespace
}  // namespace engine
