/*
 * Checks the menu's controls, its reconnect handling and the level bar inside a real application
 * context, but in a scene the tests fill themselves. SetUp binds the replacements, builds the
 * context and fires the start signals, which leave the state machine in MenuState. A test then
 * creates a control in the injected scene, clicks it or fires a signal, and reads the result from
 * the state, the window count or the widgets. The network object is shared between test and
 * container, so a test can change reachability while commands are waiting.
 */
#include "game/app/AppComponents.h"
#include "game/base/CloudSignal.h"
#include "game/base/CoreSignal.h"
#include "game/base/MachineState.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/AppOptions.h"
#include "game/platform/IDeviceNetwork.h"
#include "game/ui/ChangeMusicVolume.h"
#include "game/ui/OpenAttributtesController.h"
#include "game/ui/OpenSkillsController.h"
#include "game/ui/PlayButtonController.h"
#include "game/ui/PlayerTopBarController.h"
#include "game/ui/WindowManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace game;

fs::path MakeTemp() {
  // The string must be writable, because mkdtemp replaces the X characters in place with the name
  // of the directory it creates.
  std::string pattern = (fs::temp_directory_path() / "arena-menu-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// The menu's controls are tested in a scene of the test's own; the state machine's scene loads would
// replace it.
struct IgnoreSceneLoads {
  void Execute() {}
};

// A device network the test switches on and off.
class SwitchedNetwork : public IDeviceNetwork {
 public:
  NetworkReachability Reachability() const override { return reachability; }
  // Connected by default, so only a test that sets this field runs offline.
  NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
};

class MenuShellTest : public ::testing::Test {
 protected:
  // Order matters here: component types and replacements go in before Build, the scene gets its
  // injector before any control is made in it, and the empty load command is bound before the
  // first signal can ask for a scene.
  void SetUp() override {
    RegisterAppComponents(world.Registry());
    // Binds the same object the fixture keeps, so a later change to its reachability field is seen
    // by everything that resolved it.
    c().BindInstance<IDeviceNetwork>(network);
    auto options = std::make_shared<AppOptions>();
    options->contentDir = ARENA_CONTENT_DIR;
    options->profileDir = profile;
    options->headless = true;
    c().BindInstance(options);
    ASSERT_TRUE(context.Build("AppContext"));
    world.Scenes().CreateScene("Menu").SetInjector(c().ComponentInjector());
    c().Resolve<engine::di::SignalBus>().BindCommand<CoreSignal::LoadSceneSignal, IgnoreSceneLoads>();
    c().Resolve<engine::di::SignalBus>().Fire(CoreSignal::InitAppSignal{});
    c().Resolve<engine::di::SignalBus>().Fire(CoreSignal::EndLoadingSignal{});  // now in MenuState
  }
  void TearDown() override { fs::remove_all(profile); }
  engine::di::Container& c() { return context.GetContainer(); }
  std::string State() { return c().Resolve<MachineState>().Actual()->Id(); }
  // Changes the loaded configuration object itself, so it has to be called before the click that
  // depends on it.
  void SetTwoModes(bool enabled) {
    c().Resolve<StaticDataHolder>().GetConfig<GameModeConfig>()->EnabledTwoModes = enabled;
  }
  // A button object carrying T, made in the menu scene and injected like a template's.
  template <typename T>
  T& ButtonWith() {
    auto& object = world.CreateObject("Button", world.Scenes().GetSceneByName("Menu"));
    // Inactive while it is put together, so T starts with the button already beside it. The frame
    // after activation lets the controller start before the test clicks.
    object.SetActive(false);
    object.AddComponent<engine::Button>();
    T& controller = object.AddComponent<T>();
    object.SetActive(true);
    world.Frame(1.0f / 60.0f);
    return controller;
  }
  // Calls the button's listeners directly, with no pointer or hit test involved. The controller
  // must sit on an object that has a Button.
  void Click(engine::Component& controller) { controller.GetComponent<engine::Button>()->OnClick().Invoke(); }

  // The members are initialised in this order: the directory exists before SetUp puts it in the
  // options, and the context is built on a world that outlives it.
  fs::path profile = MakeTemp();
  std::shared_ptr<SwitchedNetwork> network = std::make_shared<SwitchedNetwork>();
  engine::World world{ARENA_CONTENT_DIR};
  engine::di::ApplicationContext context{world};
};

TEST_F(MenuShellTest, PlayWithOneModeGoesStraightToTheMatch) {
  SetTwoModes(false);
  auto& play = ButtonWith<PlayButtonController>();
  Click(play);
  EXPECT_EQ(State(), "ConnectToGameState");
  EXPECT_EQ(c().Resolve<WindowManager>().Count(), 0);
}

TEST_F(MenuShellTest, PlayWithTwoModesShowsTheDimmedChooserAndStays) {
  SetTwoModes(true);
  auto& play = ButtonWith<PlayButtonController>();
  Click(play);
  EXPECT_EQ(State(), "MenuState");
  ASSERT_EQ(c().Resolve<WindowManager>().Count(), 1);
  EXPECT_NE(world.PersistentScene().Find("PopupGameMode"), nullptr);
}

TEST_F(MenuShellTest, MusicSliderSetsMusicAndLeavesEffectsAlone) {
  auto& audio = c().Resolve<engine::Audio>();
  // A level different from the 0.25 set below, so a slider that moved both channels would be
  // noticed.
  audio.SetVolume("SFX", 0.8f);
  auto& object = world.CreateObject("Music", world.Scenes().GetSceneByName("Menu"));
  object.SetActive(false);
  auto& slider = object.AddComponent<engine::Slider>();
  object.AddComponent<ChangeMusicVolume>();
  object.SetActive(true);
  // Set only after activation, when the volume component has had its chance to listen to the
  // slider.
  slider.SetValue(0.25f);
  EXPECT_FLOAT_EQ(audio.Volume("Music"), 0.25f);
  EXPECT_FLOAT_EQ(audio.Volume("SFX"), 0.8f);
}

TEST_F(MenuShellTest, OpeningAPanelClosesTheOneAlreadyUp) {
  auto& attributes = ButtonWith<OpenAttributtesController>();
  auto& skills = ButtonWith<OpenSkillsController>();
  auto& windows = c().Resolve<WindowManager>();
  Click(attributes);
  ASSERT_EQ(windows.Count(), 1);
  Click(skills);
  // The count alone would not tell which panel stayed, so after one more frame both are looked up
  // by name.
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(windows.Count(), 1);
  EXPECT_NE(world.PersistentScene().Find("PopupSkills"), nullptr);
  EXPECT_EQ(world.PersistentScene().Find("PopupAttributes"), nullptr);
}

// A backend failure in the menu with no network: the reconnect popup stays up, the check repeats every 5 s
// of real time, and the switch to the reconnect state follows once the network is back. Two failures
// while offline leave two waiting commands, and the second re-enters the reconnect state.
TEST_F(MenuShellTest, BackendErrorWhileOfflineWaitsForTheNetwork) {
  engine::log::LogCapture log;
  network->reachability = NetworkReachability::NotReachable;
  auto& bus = c().Resolve<engine::di::SignalBus>();
  std::vector<std::string> entered;
  // Subscribed after SetUp has reached the menu, so the list holds only states entered from here
  // on.
  auto follow =
      c().Resolve<MachineState>().SubscribeEntered([&](const IState& s) { entered.push_back(s.Id()); });
  bus.Fire(CloudSignal::CloudCommunicationErrorSignal{});
  bus.Fire(CloudSignal::CloudCommunicationErrorSignal{});
  EXPECT_EQ(State(), "MenuState");
  ASSERT_EQ(c().Resolve<WindowManager>().Count(), 1);  // the second reconnect popup replaced the first
  // 360 frames of a sixtieth make six seconds, enough for one repeat of the 5 s check. Two waiting
  // commands that each check at the start and once more give the four error lines expected below.
  for (int i = 0; i < 60 * 6; ++i) world.Frame(1.0f / 60.0f);  // six seconds offline
  EXPECT_EQ(State(), "MenuState");
  EXPECT_GE(log.Count(engine::log::Level::Error, "Error. Check internet connection!"), 4);
  network->reachability = NetworkReachability::ViaCarrierData;
  // Another six seconds are longer than one 5 s interval, so both commands check again after the
  // network is back. Carrier data instead of the starting local network shows that either kind of
  // connection will do.
  for (int i = 0; i < 60 * 6; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(State(), "ReconnectingState");
  EXPECT_EQ(entered, (std::vector<std::string>{"ReconnectingState", "ReconnectingState"}));
  EXPECT_EQ(c().Resolve<WindowManager>().Count(), 0);
}

// The level bar with thresholds 100, 300, 600 and MaxLevel 3.
TEST_F(MenuShellTest, LevelBarShowsTheLevelFromOneAndTheBoundsOfItsLevel) {
  auto dataHolder = std::make_shared<DataHolder>();
  auto levels = std::make_shared<LevelConfig>();
  levels->MaxLevel = 3;
  levels->XpToLevel = {100, 300, 600};
  dataHolder->_list.push_back(levels);
  // Replaces the shipped level table in the container; it has to be in place before a bar is
  // activated.
  c().Rebind(dataHolder);
  struct Case {
    float xp;
    std::string level, description;
    float min, max;
  };
  // With 150 xp one threshold (100) is passed, so the level shown is 1 + 1 = 2 and the bar runs
  // from 100 to 300. With 700 all three are passed, which shows level 4.
  for (const Case& k : {Case{150, "2", "150/300", 100, 300}, Case{700, "4", "700/2", 600, 2}}) {
    auto record = std::make_shared<PlayerGamestate>();
    record->Xp.SetValue(k.xp);
    // A fresh record for each case, bound before the new bar is created so that its controller
    // receives this one.
    c().Rebind(record);
    auto& bar = world.CreateObject("TopBar", world.Scenes().GetSceneByName("Menu"));
    bar.SetActive(false);
    auto& level = world.CreateObject("Level", nullptr, &bar.GetTransform()).AddComponent<engine::Text>();
    auto& description = world.CreateObject("Xp", nullptr, &bar.GetTransform()).AddComponent<engine::Text>();
    auto& slider = world.CreateObject("Bar", nullptr, &bar.GetTransform()).AddComponent<engine::Slider>();
    auto& controller = bar.AddComponent<PlayerTopBarController>();
    controller.Level = &level;
    controller.XpDescription = &description;
    controller.Life = &slider;
    // Activation comes after the widgets are assigned. No frame runs before the checks, so the
    // controller must fill the texts and the slider during this call.
    bar.SetActive(true);
    EXPECT_EQ(level.GetText(), k.level) << k.xp;
    EXPECT_EQ(description.GetText(), k.description) << k.xp;
    EXPECT_FLOAT_EQ(slider.MinValue(), k.min) << k.xp;
    // Only a proper range can be compared by value; otherwise the bar is judged by its normalised
    // position.
    if (k.max > k.min) {
      EXPECT_FLOAT_EQ(slider.MaxValue(), k.max) << k.xp;
      EXPECT_FLOAT_EQ(slider.Value(), k.xp) << k.xp;
    } else {
      EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1.0f) << k.xp;  // top level: the bar is full
    }
  }
}

}  // namespace
