/*
 * Creates popups through the PopupFactory of the application context, shows them through the
 * WindowManager and presses their buttons through the UI system. The checks follow a click to its
 * effects: the action run, the window closed, the event sent, the state entered. The rating and
 * game mode fixtures extend the shared one, the first by replacing services before its popup is
 * built, the second by bringing the application to the menu. Texts are compared with the loaded
 * vocabulary and not with fixed wording, so a change of wording does not break them. The last test
 * checks the placeholder formatter by itself.
 */
#include "WindowsFixture.h"

#include "game/base/IState.h"
#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/IAnalytics.h"
#include "game/platform/IApplicationFacts.h"
#include "game/ui/CompositeFormat.h"
#include "game/ui/PopupOnlyTextController.h"
#include "game/ui/PopupRatingController.h"

#include "engine/prefs/ProtectedPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::log::Level;
using game::PopupFactory;

// A missing object or label gives a marker text, not a null access, so a failed comparison prints
// what was absent: for "Panel/Body" it reads "<no Panel/Body>".
std::string TextOf(engine::GameObject& popup, std::string_view path) {
  auto* found = popup.GetTransform().Find(path);
  if (!found) return "<no " + std::string(path) + ">";
  auto* text = found->Owner().GetComponent<engine::Text>();
  return text ? text->GetText() : "<no label>";
}

// The path must lead to an object with a Button, since neither lookup is checked here.
std::size_t ListenersOf(engine::GameObject& popup, std::string_view path) {
  return popup.GetTransform().Find(path)->Owner().GetComponent<engine::Button>()->OnClick().ListenerCount();
}

// The search resumes behind the inserted value, so a value that contains the placeholder is not
// expanded again. The placeholder must not be empty: an empty one is found at every position and
// the loop would not end.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

using Popups = WindowsTest;

TEST_F(Popups, EveryTemplateIsCreatedWithItsReferencesAndNothingToComplainAbout) {
  using Make = std::function<engine::GameObject*(PopupFactory&)>;
  // The name labels the failure messages and also picks out the one popup with its own persistence
  // rule below. GetLeaderboard captures the fixture because it takes the container as an argument.
  const std::vector<std::pair<std::string, Make>> operations = {
      {"GetWindowBackground", [](PopupFactory& f) { return f.GetWindowBackground(); }},
      {"GetWaiting", [](PopupFactory& f) { return f.GetWaiting(); }},
      {"PurchaseSuccess", [](PopupFactory& f) { return f.PurchaseSuccess(); }},
      {"GetOnlyText", [](PopupFactory& f) { return f.GetOnlyText("t", "x", [] {}); }},
      {"YesNo",
       [](PopupFactory& f) {
         return f.YesNo(
             "t", "x", [] {}, [] {});
       }},
      {"GetReconnect", [](PopupFactory& f) { return f.GetReconnect(); }},
      {"GetShop", [](PopupFactory& f) { return f.GetShop(); }},
      {"GetSettings", [](PopupFactory& f) { return f.GetSettings(); }},
      {"GetSocial", [](PopupFactory& f) { return f.GetSocial(); }},
      {"NeedMoreCoins", [](PopupFactory& f) { return f.NeedMoreCoins(1); }},
      {"NeedMoreGold", [](PopupFactory& f) { return f.NeedMoreGold(1); }},
      {"GetAttributes", [](PopupFactory& f) { return f.GetAttributes(); }},
      {"GetSkills", [](PopupFactory& f) { return f.GetSkills(); }},
      {"GetLeaderboard", [this](PopupFactory& f) { return f.GetLeaderboard(container()); }},
      {"GetGlobalLeaderboard", [](PopupFactory& f) { return f.GetGlobalLeaderboard(); }},
      {"GetRating", [](PopupFactory& f) { return f.GetRating(); }},
      {"GetGameMode", [](PopupFactory& f) { return f.GetGameMode(); }},
  };
  for (const auto& [name, make] : operations) {
    // A new capture per popup ties a warning to the popup that caused it.
    engine::log::LogCapture capture;
    engine::GameObject* popup = make(factory());
    ASSERT_NE(popup, nullptr) << name;
    world.Frame(0.01f);
    EXPECT_EQ(capture.CountLevel(Level::Warning) + capture.CountLevel(Level::Error), 0) << name;
    // Showing a window makes it persistent, so a popup that was merely created must not be. The
    // background is exempt, since it outlives scenes without being shown as a window.
    EXPECT_FALSE(popup->IsPersistent() && name != "GetWindowBackground") << name << " is not shown yet";
    world.Destroy(*popup);
  }
}

TEST_F(Popups, AMissingTemplateIsLoggedWithItsPathAndGivesNothing) {
  EXPECT_EQ(factory().GetCustomPopup("Popups/NoSuchPopup"), nullptr);
  EXPECT_EQ(log.Count(Level::Error, "PopupFactory: Popups/NoSuchPopup is null"), 1);
}

TEST_F(Popups, APopupFadesInAfterADelay) {
  auto* popup = factory().GetSocial();
  auto* view = popup->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(view->alpha, 0.0f);
  // The three waits add up to 0.25, 0.45 and 0.65 s after creation: still waiting, part-way
  // through the fade, and finished.
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(view->alpha, 0.0f);
  Seconds(0.2f);
  EXPECT_GT(view->alpha, 0.2f);
  EXPECT_LT(view->alpha, 0.8f);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(view->alpha, 1.0f);
}

TEST_F(Popups, OnlyTextSetsItsTextsAndRunsTheGivenActionOnOk) {
  // Built without an action to learn how many listeners the template brings along. The popup with
  // an action must then have exactly one more, whatever that number is.
  auto* plain = factory().GetOnlyText("Title", "Body");
  const std::size_t ownListeners = ListenersOf(*plain, "Panel/Ok");  // the template's click sound
  world.Destroy(*plain);

  int clicks = 0;
  auto* popup = factory().GetOnlyText("Oops", "Something<br>failed", [&] { ++clicks; });
  windows().Show(popup);
  EXPECT_EQ(TextOf(*popup, "Panel/Header/Title"), "Oops");
  EXPECT_EQ(TextOf(*popup, "Panel/Body"), "Something<br>failed");  // given texts are used as they are
  EXPECT_EQ(ListenersOf(*popup, "Panel/Ok"), ownListeners + 1);
  EXPECT_TRUE(Click(*popup, "Panel/Ok"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(windows().Count(), 1);  // closing is the action's business
}

TEST_F(Popups, YesNoAddsOnlyTheActionsGiven) {
  int yes = 0, no = 0;
  auto* both = factory().YesNo(
      "Q", "Sure?", [&] { ++yes; }, [&] { ++no; });
  windows().Show(both);
  EXPECT_EQ(TextOf(*both, "Panel/Header/Title"), "Q");
  EXPECT_EQ(TextOf(*both, "Panel/Body"), "Sure?");
  // Both clicks go to the same popup. The second one still lands because these actions just count
  // and do not close the window.
  EXPECT_TRUE(Click(*both, "Panel/No"));
  EXPECT_TRUE(Click(*both, "Panel/Yes"));
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
  // Must be read before HideTop destroys the popup.
  const std::size_t withAction = ListenersOf(*both, "Panel/No");
  windows().HideTop();

  auto* onlyYes = factory().YesNo("Q", "Sure?", [&] { ++yes; });
  // Without a second action the No button has one listener fewer. Yes is compared with the number
  // counted on No, which relies on both buttons having equally many listeners of their own.
  EXPECT_EQ(ListenersOf(*onlyYes, "Panel/No"), withAction - 1);
  EXPECT_EQ(ListenersOf(*onlyYes, "Panel/Yes"), withAction);
}

TEST_F(Popups, NeedMoreCurrencyPutsTheMissingAmountInTheLocalisedTextAndOkCloses) {
  struct Case {
    std::function<engine::GameObject*()> make;
    const char* titleId;
    const char* textId;
  };
  const Case cases[] = {
      {[this] { return factory().NeedMoreCoins(150); }, "IDS_MORE_COINS", "IDS_NEED_MORE_COINS"},
      {[this] { return factory().NeedMoreGold(150); }, "IDS_MORE_GOLD", "IDS_NEED_MORE_GOLD"},
  };
  for (const Case& c : cases) {
    const std::string format = vocabulary().Get(c.textId);
    // Without a placeholder in the text, the comparison of the body below would pass even if the
    // amount never appeared.
    ASSERT_NE(format.find("{0}"), std::string::npos) << c.textId;
    auto* popup = c.make();
    windows().Show(popup);
    EXPECT_EQ(TextOf(*popup, "Panel/Header/Title"), vocabulary().Get(c.titleId));
    const std::string body = TextOf(*popup, "Panel/Body");
    // The expected text is built with the local helper and not with CompositeFormat, so the
    // formatter is not checked against itself.
    EXPECT_EQ(body, Replaced(format, "{0}", "150"));
    EXPECT_EQ(body.find("{0}"), std::string::npos);
    EXPECT_TRUE(Click(*popup, "Panel/Ok"));
    EXPECT_EQ(windows().Count(), 0) << c.textId;
  }
}

TEST_F(Popups, ReconnectShowsTheLocalisedTextsAndHasNoButton) {
  auto* popup = factory().GetReconnect();
  EXPECT_EQ(TextOf(*popup, "Panel/Header/Title"), vocabulary().Get("IDS_RECONNECT_TITLE"));
  EXPECT_EQ(TextOf(*popup, "Panel/Body"), vocabulary().Get("IDS_RECONNECT_TEXT"));
  // If both sides of the comparison above were the bare id, it would still pass; this rules that
  // out.
  EXPECT_NE(TextOf(*popup, "Panel/Body"), "IDS_RECONNECT_TEXT");
  EXPECT_EQ(popup->GetComponentInChildren<engine::Button>(true), nullptr);
}

TEST_F(Popups, CloseButtonsCloseOnlyTheTopWindow) {
  auto* settings = factory().GetSettings();
  auto* success = factory().PurchaseSuccess();
  // Taken while both windows exist, so that they can still be asked after the clicks destroy the
  // objects behind the pointers.
  auto hs = settings->Handle(), hp = success->Handle();
  windows().Show(settings);
  windows().Show(success);
  // Success was shown last and is on top. Its button closes it and leaves the settings window
  // beneath in place, which then closes by its own button.
  EXPECT_TRUE(Click(*success, "Panel/Ok"));
  EXPECT_FALSE(hp);
  EXPECT_TRUE(hs);
  EXPECT_TRUE(Click(*settings, "Panel/Close"));
  EXPECT_FALSE(hs);
  EXPECT_EQ(windows().Count(), 0);
}

TEST_F(Popups, AMessageButtonShowsItsLocalisedMessageWhichItsOkCloses) {
  // The menu is made up here so that the test does not depend on a shipped scene. The button gets
  // a fixed place and an Image so that the pointer can hit it, and the controller's fields hold
  // text ids, not finished texts.
  world.GetResources().AddTemplate("Test/MessageButton", nlohmann::json::parse(R"({
    "name": "Menu", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
    "children": [{"name": "Help", "components": [
      {"type": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [0, 0], "AnchoredPosition": [100, 100]}},
      {"type": "Image"}, {"type": "Button"},
      {"type": "ShowPopupOnlyTextController", "fields": {"TitleIds": "IDS_SOCIAL", "TextIds": "IDS_HELP"}}]}]})"));
  engine::GameObject* menu = container().InstantiateTemplate("Test/MessageButton");
  ASSERT_NE(menu, nullptr);
  world.Frame(0.01f);
  EXPECT_TRUE(Click(*menu, "Help"));
  ASSERT_EQ(windows().Count(), 1);
  // The button's component creates the popup, so the test holds no pointer to it and finds it
  // through its controller.
  auto* controller = world.FindObjectOfType<game::PopupOnlyTextController>();
  ASSERT_NE(controller, nullptr);
  engine::GameObject* popup = &controller->GetGameObject();
  EXPECT_EQ(TextOf(*popup, "Panel/Header/Title"), vocabulary().Get("IDS_SOCIAL"));
  EXPECT_EQ(TextOf(*popup, "Panel/Body"), vocabulary().Get("IDS_HELP"));
  EXPECT_TRUE(Click(*popup, "Panel/Ok"));
  EXPECT_EQ(windows().Count(), 0);
}

class RecordingAnalytics : public game::IAnalytics {
 public:
  // Id and body are joined with a bar, so an event with an empty body is recorded as "Rating.Yes|"
  // and an unexpected body would show up behind the bar.
  void SendEvent(const std::string& eventId, const std::string& body) override {
    events.push_back(eventId + "|" + body);
  }
  std::vector<std::string> events;
};

// Stands in for the platform, so that no browser opens during tests.
class RecordingPlatform : public game::IApplicationFacts {
 public:
  // This identifier must come back at the end of the store address that the Yes test expects.
  std::string Identifier() const override { return "com.example.arena"; }
  void OpenUrl(const std::string& url) override { opened.push_back(url); }
  void SetRunInBackground(bool) override {}
  std::vector<std::string> opened;
};

class RatingPrompt : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // Both services are replaced before GetRating, so that the popup is built with the recorders
    // in place. The fixture shares ownership of them with the container and can read them after
    // the click.
    container().Rebind<game::IAnalytics>(std::shared_ptr<game::IAnalytics>(analytics));
    container().Rebind<game::IApplicationFacts>(std::shared_ptr<game::IApplicationFacts>(platform));
    popup = factory().GetRating();
    ASSERT_NE(popup, nullptr);
    windows().Show(popup);
  }
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
  engine::GameObject* popup = nullptr;
};

TEST_F(RatingPrompt, YesBlocksThePromptForGoodReportsClosesAndOpensTheStorePage) {
  EXPECT_TRUE(Click(*popup, "Panel/Yes"));
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"Rating.Yes|"}));
  EXPECT_EQ(windows().Count(), 0);
  EXPECT_EQ(platform->opened, (std::vector<std::string>{"market://details?id=com.example.arena"}));
  engine::ProtectedPrefs reopened(profile);  // kept on disk, not only in memory
  EXPECT_EQ(reopened.GetInt(game::PopupRatingController::kBlockKey, 0), 1);
}

TEST_F(RatingPrompt, NoReportsAndClosesWithoutBlocking) {
  EXPECT_TRUE(Click(*popup, "Panel/No"));
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"Rating.No|"}));
  EXPECT_EQ(windows().Count(), 0);
  EXPECT_TRUE(platform->opened.empty());
  // The default of 0 also stands for a key that was never written, so this holds whether No stores
  // nothing or stores 0.
  EXPECT_EQ(prefs->GetInt(game::PopupRatingController::kBlockKey, 0), 0);
}

// The chooser needs the application in the menu, as the play button leaves it there.
class GameModeChooser : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The order matters: the application is initialised first, then loading ends, and the state
    // machine must have reached the menu before time runs on. A failed assertion here keeps the
    // test body from running.
    bus().Fire(game::CoreSignal::InitAppSignal{});
    bus().Fire(game::CoreSignal::EndLoadingSignal{});
    ASSERT_EQ(machine().Actual()->Id(), "MenuState");
    // The coarser step covers the 3 s in 90 frames, where the default of 0.01 s would need 300.
    Seconds(3.0f, 1.0f / 30.0f);  // the fades of the between scene
    ASSERT_EQ(world.ActiveScene()->Name(), "MainScene");
  }
  game::MachineState& machine() { return container().Resolve<game::MachineState>(); }
  game::LobbyModel& lobby() { return container().Resolve<game::LobbyModel>(); }

  // Chooses through the button, as the player does, and checks what the connecting state found on entry.
  void Choose(const char* button, game::GameMode expected) {
    auto config = container().Resolve<game::StaticDataHolder>().GetConfig<game::GameModeConfig>();
    ASSERT_NE(config, nullptr);
    // The lobby starts in the opposite mode, so the check cannot pass by luck. For an expected
    // ModeB it is set to ModeA, and the click has to change it.
    lobby().GameMode = expected == game::GameMode::ModeA ? game::GameMode::ModeB : game::GameMode::ModeA;
    engine::GameObject* chooser = factory().GetGameMode();
    ASSERT_NE(chooser, nullptr);
    windows().Show(chooser);
    world.Frame(0.01f);
    // Card A takes its picture from Mode0 and card B from Mode1; swapped sprites would fail here.
    EXPECT_EQ(Child(*chooser, "Panel/CardA/PictureA").GetComponent<engine::Image>()->sprite, config->Mode0);
    EXPECT_EQ(Child(*chooser, "Panel/CardB/PictureB").GetComponent<engine::Image>()->sprite, config->Mode1);

    std::vector<std::string> entered;
    // Both values start at -1. A window count cannot be negative, so if the callback never runs,
    // the check for 0 windows fails.
    game::GameMode modeAtEntry{-1};
    int windowsAtEntry = -1;
    // Mode and window count are copied at the moment of entry. Read after the click, they would
    // not tell whether the chooser had set the mode and closed before the transition or after it.
    auto watch = machine().SubscribeEntered([&](const game::IState& state) {
      entered.push_back(state.Id());
      modeAtEntry = lobby().GameMode;
      windowsAtEntry = windows().Count();
    });
    // Taken before the click, which destroys the chooser.
    auto handle = chooser->Handle();
    EXPECT_TRUE(Click(*chooser, button));
    // Comparing the whole list also catches a second transition or a detour through another state.
    EXPECT_EQ(entered, (std::vector<std::string>{"ConnectToGameState"}));
    EXPECT_EQ(modeAtEntry, expected);
    EXPECT_EQ(windowsAtEntry, 0) << "the chooser closes before the transition";
    EXPECT_FALSE(handle);
  }
};

TEST_F(GameModeChooser, ModeBIsSetBeforeTheTransitionToConnect) {
  Choose("Panel/CardB/PlayB", game::GameMode::ModeB);
}

TEST_F(GameModeChooser, ModeAIsSetBeforeTheTransitionToConnect) {
  Choose("Panel/CardA/PlayA", game::GameMode::ModeA);
}

TEST(CompositeFormatTest, NumberedPlaceholdersTakeTheirValuesAndTheRestStays) {
  struct Case {
    const char* format;
    const char* expected;
  };
  // Each row is formatted with the values "150" and "7", so {0} and {1} have a value and {2} is
  // past the end and stays. A name, a format suffix such as {0:00} and an unclosed brace are also
  // kept as written.
  const Case cases[] = {
      {"You need {0} more", "You need 150 more"},
      {"{0}/{1}", "150/7"},
      {"{0} and {0}", "150 and 150"},
      {"{2} stays", "{2} stays"},
      {"{x} {0:00}% {", "{x} {0:00}% {"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::CompositeFormat(c.format, {"150", "7"}), c.expected) << c.format;
}

}  // namespace
