#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class PressRecorder : public Component {
 public:
  int presses = 0;
  void OnPointerDown() override { ++presses; }
};

// A menu with a play button, and a popup canvas above it whose dimmed backdrop covers the whole screen.
class PointerTest : public ::testing::Test {
 protected:
  PointerTest() {
    GameObject& menu = s.Canvas("Menu", 0);
    play = &s.Rect(menu, "Play", {0.5f, 0.5f}, {0, 0}, {300, 100});
    play->AddComponent<Image>();
    listeners.push_back(play->AddComponent<Button>().AddClickListener([this] { ++playClicks; }));

    popup = &s.Canvas("Popup", 10);
    group = &popup->AddComponent<CanvasGroup>();
    GameObject& backdrop = s.Fill(*popup, "Backdrop");
    backdrop.AddComponent<Image>().color = {0, 0, 0, 0.6f};
    close = &s.Rect(*popup, "Close", {1, 1}, {-60, -60}, {80, 80});
    close->AddComponent<Image>();
    listeners.push_back(close->AddComponent<Button>().AddClickListener([this] { ++closeClicks; }));
  }

  testing::UiScene s;
  std::vector<Subscription> listeners;
  GameObject* play = nullptr;
  GameObject* popup = nullptr;
  GameObject* close = nullptr;
  CanvasGroup* group = nullptr;
  int playClicks = 0;
  int closeClicks = 0;
  const Vec2 playPoint{960, 540};
  const Vec2 closePoint{1860, 60};
};

TEST_F(PointerTest, PopupBackdropCatchesPressesMeantForTheMenu) {
  EXPECT_TRUE(s.ui.Click(playPoint));  // taken by the backdrop
  EXPECT_EQ(playClicks, 0);
  EXPECT_EQ(s.ui.HitTest(playPoint)->Name(), "Backdrop");
  EXPECT_TRUE(s.ui.Click(closePoint));
  EXPECT_EQ(closeClicks, 1);
}

TEST_F(PointerTest, CanvasGroupFlagsDecideWhatThePopupStops) {
  struct Case {
    bool popupActive, interactable, blocks;
    int play, close;
  };
  const Case cases[] = {
      {true, true, true, 0, 1},    // normal popup
      {true, false, true, 0, 0},   // fading in: nothing reacts, the menu stays shielded
      {true, true, false, 1, 0},   // see-through: presses reach the menu
      {true, false, false, 1, 0},  //
      {false, true, true, 1, 0},   // hidden popup does not block
  };
  for (const Case& c : cases) {
    playClicks = closeClicks = 0;
    popup->SetActive(c.popupActive);
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocks;
    s.ui.Click(playPoint);
    s.ui.Click(closePoint);
    EXPECT_EQ(playClicks, c.play) << c.popupActive << c.interactable << c.blocks;
    EXPECT_EQ(closeClicks, c.close) << c.popupActive << c.interactable << c.blocks;
  }
}

TEST_F(PointerTest, NestedGroupsGateTheirWholeSubtree) {
  popup->SetActive(false);
  GameObject& panel =
      s.Rect(*s.world.Scenes().ActiveScene()->Find("Menu"), "Panel", {0.5f, 0.5f}, {0, 0}, {600, 400});
  auto& outer = panel.AddComponent<CanvasGroup>();
  GameObject& inner = s.Rect(panel, "Inner", {0.5f, 0.5f}, {0, 150}, {100, 50});
  inner.AddComponent<CanvasGroup>();
  listeners.push_back(inner.AddComponent<Button>().AddClickListener([this] { ++closeClicks; }));
  const Vec2 innerPoint{960, 390};

  EXPECT_TRUE(s.ui.Click(innerPoint));
  EXPECT_EQ(closeClicks, 1);
  outer.interactable = false;  // the outer group gates the inner button
  s.ui.Click(innerPoint);
  EXPECT_EQ(closeClicks, 1);
  outer.interactable = true;
  outer.blocksRaycasts = false;  // now the press falls through to the play button behind
  s.ui.Click(playPoint);
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(s.ui.HitTest(innerPoint), nullptr);
}

TEST_F(PointerTest, OnlyRaycastTargetsAndWidgetsCatchPointers) {
  popup->SetActive(false);
  GameObject& menu = *s.world.Scenes().ActiveScene()->Find("Menu");
  // A label over the button does not steal its presses; a picture marked as no target neither.
  s.Fill(menu, "Label").AddComponent<Text>().text = "PLAY";
  s.Fill(menu, "Glow").AddComponent<Image>().raycastTarget = false;
  EXPECT_TRUE(s.ui.Click(playPoint));
  EXPECT_EQ(playClicks, 1);
  EXPECT_FALSE(s.ui.Click({10, 10}));  // nothing there: the game may use the press (aiming)
  EXPECT_FALSE(s.ui.IsPointerOverUi({10, 10}));
}

TEST_F(PointerTest, LaterSiblingsAreOnTopAndPressesReachTheHitObject) {
  popup->SetActive(false);
  GameObject& menu = *s.world.Scenes().ActiveScene()->Find("Menu");
  GameObject& cover = s.Rect(menu, "Cover", {0.5f, 0.5f}, {0, 0}, {100, 100});
  cover.AddComponent<Image>();
  auto& recorder = cover.AddComponent<PressRecorder>();
  EXPECT_TRUE(s.ui.Click(playPoint));
  EXPECT_EQ(recorder.presses, 1);
  EXPECT_EQ(playClicks, 0);
  // Moved before the play button in the sibling order, the cover is drawn first and the button wins.
  cover.GetTransform().SetSiblingIndex(0);
  s.ui.Click(playPoint);
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(recorder.presses, 1);
}

TEST_F(PointerTest, ButtonClicksOnlyOnReleaseOverItWhileUsable) {
  popup->SetActive(false);
  auto* button = play->GetComponent<Button>();
  // Released elsewhere: no click; dragged off and back: a click.
  s.ui.PointerDown(playPoint);
  EXPECT_TRUE(button->Pressed());
  EXPECT_TRUE(s.ui.IsCaptured(Input::kMousePointer));
  s.ui.PointerUp({10, 10});
  EXPECT_EQ(playClicks, 0);
  EXPECT_FALSE(s.ui.IsCaptured(Input::kMousePointer));
  s.ui.PointerDown(playPoint);
  s.ui.PointerMove({10, 10});
  s.ui.PointerUp(playPoint + Vec2{100, 0});
  EXPECT_EQ(playClicks, 1);

  button->interactable = false;
  EXPECT_TRUE(s.ui.Click(playPoint));  // still caught, so nothing behind reacts
  EXPECT_EQ(playClicks, 1);
  button->interactable = true;
  // Made unusable while held down (e.g. a skill starting its cool-down): the release does nothing.
  s.ui.PointerDown(playPoint);
  button->interactable = false;
  s.ui.PointerUp(playPoint);
  EXPECT_EQ(playClicks, 1);
  button->interactable = true;

  // Two fingers: each pointer keeps its own press.
  s.ui.PointerDown(playPoint, 3);
  s.ui.PointerDown({10, 10}, 4);
  s.ui.PointerUp({10, 10}, 4);
  s.ui.PointerUp(playPoint, 3);
  EXPECT_EQ(playClicks, 2);
}

TEST_F(PointerTest, ClickListenersAreRemovedWithTheirSubscriptionOrTheirOwner) {
  popup->SetActive(false);
  auto* button = play->GetComponent<Button>();
  int extra = 0, owned = 0;
  Subscription subscription = button->AddClickListener([&] { ++extra; });
  GameObject& owner = s.world.CreateObject("Owner");
  auto& ownerComponent = owner.AddComponent<PressRecorder>();
  button->AddClickListener([&] { ++owned; }, ownerComponent.LifetimeToken());
  s.ui.Click(*play);
  EXPECT_EQ(extra, 1);
  EXPECT_EQ(owned, 1);
  subscription.Reset();
  EXPECT_FALSE(subscription.Active());
  s.world.Destroy(owner);
  s.ui.Click(*play);
  EXPECT_EQ(extra, 1);
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(playClicks, 2);
}

TEST_F(PointerTest, ClickOnAnObjectGoesThroughWhateverCoversIt) {
  EXPECT_FALSE(s.ui.Click(*play));  // under the popup backdrop
  EXPECT_EQ(playClicks, 0);
  EXPECT_TRUE(s.ui.Click(*close));
  EXPECT_EQ(closeClicks, 1);
}

TEST_F(PointerTest, InputEventsDriveTheSameRouting) {
  Input input;
  input.SetMousePosition(closePoint.x, closePoint.y);
  input.SetMouseButton(0, true);
  input.SetMouseButton(0, false);
  input.TouchDown(1, playPoint.x, playPoint.y);
  input.TouchUp(1, playPoint.x, playPoint.y);
  s.ui.Process(input);
  EXPECT_EQ(closeClicks, 1);
  EXPECT_EQ(playClicks, 0);
}

// The game may ask "is the pointer over the UI" after objects were destroyed and freed by a frame.
TEST_F(PointerTest, HitTestAfterAFrameFreedObjectsIsSafe) {
  s.ui.Layout();
  s.world.Destroy(*popup);
  s.world.Frame(1.0f / 60);
  EXPECT_EQ(s.ui.HitTest(closePoint), nullptr);
  EXPECT_FALSE(s.ui.IsPointerOverUi(closePoint));
}

TEST_F(PointerTest, DestroyedWidgetLosesItsCapture) {
  popup->SetActive(false);
  s.ui.PointerDown(playPoint);
  s.world.Destroy(*play);
  s.ui.PointerMove(playPoint);
  s.ui.PointerUp(playPoint);
  EXPECT_FALSE(s.ui.IsCaptured(Input::kMousePointer));
  EXPECT_EQ(playClicks, 0);
  EXPECT_EQ(s.ui.HitTest(playPoint), nullptr);
}

}  // namespace
}  // namespace engine
