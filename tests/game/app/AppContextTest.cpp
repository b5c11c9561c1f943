/*
 * Builds a dependency container from the AppContext template in the content directory and checks
 * what it offers: declared signals, resolvable services and the route from start-up to the menu
 * scene. The fixture owns a world and a context built on it; tests fire signals on the context's
 * bus, then step the world frame by frame and read back the active scene, the machine state and
 * the captured log. State changes show up as soon as Fire returns, while scene changes need frames
 * to pass. The last test leaves the fixture aside and builds a small context from templates held
 * in memory.
 */
#include "game/app/AppComponents.h"
#include "game/app/BetweenSceneController.h"
#include "game/app/LoadSceneModel.h"
#include "game/base/CloudSignal.h"
#include "game/base/CoreSignal.h"
#include "game/base/GameplaySignals.h"
#include "game/base/MachineState.h"
#include "game/base/NetworkSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/base/SkillSignals.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/ITitleStatisticsStorage.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/ListGameSkillsConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/net/NetworkCallback.h"
#include "game/platform/AppOptions.h"
#include "game/platform/IAnalytics.h"
#include "game/platform/INetworkMessageQueue.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using engine::log::Level;
using namespace game;

// mkdtemp overwrites the six X characters in place and creates the directory, so the pattern has
// to be a writable local string. The returned pointer refers to that string, and the path built
// from it copies the text before the string goes away.
std::filesystem::path MakeProfile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "arena-app-XXXXXX").string();
  return mkdtemp(pattern.data());
}

class AppContextTest : public ::testing::Test {
 protected:
  // The components are registered and the options bound before Build, so both are already there
  // while the context is being put together. A failed ASSERT here makes gtest skip the test body,
  // so no test runs on a half-built container.
  void SetUp() override {
    RegisterAppComponents(world.Registry());
    auto options = std::make_shared<AppOptions>();
    options->contentDir = ARENA_CONTENT_DIR;
    options->profileDir = profile;
    options->headless = true;
    context.GetContainer().BindInstance(options);
    ASSERT_TRUE(context.Build("AppContext"));
  }
  // gtest calls this even when SetUp or the body has failed, so the temporary profile directory
  // does not pile up after broken runs.
  void TearDown() override { std::filesystem::remove_all(profile); }
  engine::di::Container& container() { return context.GetContainer(); }
  engine::di::SignalBus& bus() { return container().Resolve<engine::di::SignalBus>(); }
  // A fixed step of 1/60 s makes timing repeatable: 60 frames are one second of world time,
  // however long the test really takes.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }

  // Member order matters. The profile exists before SetUp copies it into the options, the log
  // captures from before the world is constructed, and the context comes after the world it refers
  // to, so it is destroyed first.
  std::filesystem::path profile = MakeProfile();
  engine::log::LogCapture log;
  engine::World world{ARENA_CONTENT_DIR};
  engine::di::ApplicationContext context{world};
};

template <typename... S>
std::vector<bool> Declared(engine::di::SignalBus& bus) {
  // The pack expands in the order of the template arguments, so index i in a failure message is
  // the position in the caller's list, counted from 0: "signal #9" is MakeCoinsPaymentsSignal.
  return {bus.IsDeclared<S>()...};
}

TEST_F(AppContextTest, EverySignalIsDeclared) {
  auto declared =
      Declared<CoreSignal::LoggedToCloud, CoreSignal::InitAppSignal, CoreSignal::EndLoadingSignal,
               CoreSignal::AdsFinishedSignal, CoreSignal::LoadSceneSignal, CoreSignal::ShowWindowSignal,
               CoreSignal::HideWindowSignal, CoreSignal::ApplicationFocusOn, CoreSignal::ApplicationFocusOff,
               CloudSignal::MakeCoinsPaymentsSignal, CloudSignal::MakeGoldPaymentsSignal,
               CloudSignal::NeedMoreCoinsSignal, CloudSignal::NeedMoreGoldSignal,
               CloudSignal::SendPlayerGamestateSignal, CloudSignal::CloudCommunicationErrorSignal,
               CloudSignal::MarkAsHackerSignal, CloudSignal::GetPlayerInventorySignal,
               PlayerSignal::CreatePlayerSignal, PlayerSignal::AddCurrencySignal,
               PlayerSignal::BuyShopItemSignal, PlayerSignal::UpdateAttributes, PlayerSignal::UpdateSkills,
               GameplaySignals::Disconnect, GameplaySignals::AddXp, GameplaySignals::LevelUp,
               SkillSignals::ChooseSkill, SkillSignals::SetSkill, SkillSignals::AfterBuySkill,
               NetworkSignal::OnNetworkPlayerConnected, NetworkSignal::OnNetworkPlayerDisconnected>(bus());
  for (size_t i = 0; i < declared.size(); ++i) EXPECT_TRUE(declared[i]) << "signal #" << i;
}

TEST_F(AppContextTest, SharedServicesResolveAsOneInstance) {
  auto& c = container();
  // Comparing addresses tells one shared object from two equal ones; a binding that made a new
  // object for each request would fail here.
  EXPECT_EQ(&c.Resolve<MachineState>(), &c.Resolve<MachineState>());
  // TryResolve gives a pointer, so a missing binding shows up as null and the checks after it
  // still run.
  EXPECT_NE(c.TryResolve<WindowManager>(), nullptr);
  EXPECT_NE(c.TryResolve<PopupFactory>(), nullptr);
  EXPECT_NE(c.TryResolve<Vocabulary>(), nullptr);
  EXPECT_NE(c.TryResolve<CurrencyModel>(), nullptr);
  EXPECT_NE(c.TryResolve<IAnalytics>(), nullptr);
  EXPECT_NE(c.TryResolve<IUserCloudStorage>(), nullptr);
  EXPECT_NE(c.TryResolve<ITitleCloudStorage>(), nullptr);
  EXPECT_NE(c.TryResolve<ITitleStatisticsStorage>(), nullptr);
  EXPECT_NE(c.TryResolve<StaticDataHolder>(), nullptr);
  EXPECT_NE(c.TryResolve<GameAttributesConfig>(), nullptr);
  EXPECT_NE(c.TryResolve<ListGameSkillsConfig>(), nullptr);
  EXPECT_NE(c.TryResolve<INetworkMessageQueue>(), nullptr);
  // The network callback lives as a component on its own object, which survives scene changes.
  auto* callback = c.TryResolve<NetworkCallback>();
  ASSERT_NE(callback, nullptr);
  EXPECT_TRUE(callback->GetGameObject().IsPersistent());
  // The log has been capturing since before SetUp, so this covers building the context as well as
  // the lookups above.
  EXPECT_EQ(log.CountLevel(Level::Error), 0);
}

TEST_F(AppContextTest, WindowSignalsAreSilentBeforeAnyBackgroundAndFocusSignalsWarn) {
  bus().Fire(CoreSignal::ShowWindowSignal{false});
  bus().Fire(CoreSignal::HideWindowSignal{});
  // Checking for zero first means that the two warnings counted at the end can only come from the
  // two signals fired after this point.
  EXPECT_EQ(log.CountLevel(Level::Warning), 0);
  bus().Fire(CoreSignal::ApplicationFocusOn{});
  bus().Fire(GameplaySignals::Disconnect{});
  EXPECT_EQ(log.CountLevel(Level::Warning), 2);
}

TEST_F(AppContextTest, InitThenEndLoadingReachesTheMenuThroughTheBetweenScene) {
  auto& machine = container().Resolve<MachineState>();
  // No frame is run before the state is read, so the handler has to move the machine inside Fire
  // itself. The same holds for EndLoadingSignal, which also has to store the target level before
  // any scene has changed.
  bus().Fire(CoreSignal::InitAppSignal{});
  EXPECT_EQ(machine.Actual()->Id(), "InitState");
  bus().Fire(CoreSignal::EndLoadingSignal{});
  EXPECT_EQ(machine.Actual()->Id(), "MenuState");
  EXPECT_EQ(container().Resolve<LoadSceneModel>().ActualLevel, "MainScene");
  Frames(2);
  ASSERT_NE(world.ActiveScene(), nullptr);
  EXPECT_EQ(world.ActiveScene()->Name(), "Between");
  // One second of fade out, the load, one second of fade in; then the overlay is gone.
  Frames(60 * 3);
  EXPECT_EQ(world.ActiveScene()->Name(), "MainScene");
  EXPECT_EQ(world.Scenes().SceneCount(), 1u);
  EXPECT_EQ(world.FindObjectOfType<BetweenSceneController>(true), nullptr);
  EXPECT_EQ(log.CountLevel(Level::Error), 0);
}

TEST_F(AppContextTest, BetweenSceneFadesOutBeforeTheTargetAndInAfterIt) {
  bus().Fire(CoreSignal::InitAppSignal{});
  bus().Fire(CoreSignal::EndLoadingSignal{});
  Frames(2);
  auto* controller = world.FindObjectOfType<BetweenSceneController>();
  ASSERT_NE(controller, nullptr);
  auto* overlay = controller->GetComponent<engine::Image>();
  // With the two frames above this makes 32 frames, about 0.53 s into a one-second fade, so the
  // alpha has just passed one half.
  Frames(30);  // half-way through the fade out
  EXPECT_GT(overlay->color.a, 0.5f);
  EXPECT_LT(overlay->color.a, 1.0f);
  EXPECT_EQ(world.ActiveScene()->Name(), "Between");
  // Now 72 frames, or 1.2 s, have run: the target scene is active and the fade in has only begun.
  // The overlay pointer was fetched before the scene change, so the controller's object has to
  // outlive the load for this read to be valid.
  Frames(40);  // past the fade out and the load
  EXPECT_EQ(world.ActiveScene()->Name(), "MainScene");
  EXPECT_GT(overlay->color.a, 0.0f);  // still covering the new scene while it fades in
}

TEST(TemplateContextInstaller, MissingResourcePathIsLoggedAndTheOthersAreCreated) {
  engine::log::LogCapture log;
  // This world gets no content directory; what the test needs is added to its resources by hand,
  // and the component type must be registered before the template naming it is built.
  engine::World world;
  RegisterAppComponents(world.Registry());
  auto& resources = world.GetResources();
  resources.AddTemplate("Persistent/First", {{"name", "First"}});
  resources.AddTemplate("Persistent/Third", {{"name", "Third"}});
  resources.AddTemplate("Persistent/Shipped", {{"name", "Shipped"}});
  resources.AddTemplate(
      "TestContext",
      {{"name", "Context"},
       {"components",
        {{{"type", "TemplateContextInstaller"},
          {"fields",
           {{"Templates", {"Persistent/Shipped"}},
            {"ResourcesPath", {"Persistent/First", "Persistent/Missing", "Persistent/Third"}}}}}}}});
  engine::di::ApplicationContext context(world);
  // A path that leads nowhere costs one error line and does not make the build fail.
  ASSERT_TRUE(context.Build("TestContext"));
  auto* root = world.PersistentScene().Find("Context");
  ASSERT_NE(root, nullptr);
  auto& t = root->GetTransform();
  // Children follow the installer's lists: the Templates entry comes first, then the ResourcesPath
  // entries in their order. The missing middle path leaves no gap, so Third lands at index 2 and
  // not 3.
  ASSERT_EQ(t.ChildCount(), 3u);
  EXPECT_EQ(t.Child(0)->Owner().Name(), "Shipped");
  EXPECT_EQ(t.Child(1)->Owner().Name(), "First");
  EXPECT_EQ(t.Child(2)->Owner().Name(), "Third");
  EXPECT_EQ(log.Count(Level::Error, "TemplateContextInstaller: Persistent/Missing is null"), 1);
}

}  // namespace
