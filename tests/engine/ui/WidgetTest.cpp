/*
 * Drives sliders, toggles, a scroll list, a joystick and a hold button with simulated pointers,
 * and builds widgets from a JSON template. The tests create a small tree with UiScene, send
 * presses, moves, releases or wheel steps through its UiSystem, then compare widget values and the
 * events collected by listeners. Pointer positions are screen coordinates on a 1920x1080 canvas
 * with y growing downwards, whereas anchors and positions in the tree count upwards. Changes that
 * a widget makes to its parts or items are read after a Layout call. Listeners work as long as
 * their Subscription is held, so fixtures and tests keep these in variables.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

using json = nlohmann::json;

// A 1000-unit wide slider centred on a 1920x1080 canvas: x 460..1460 on screen.
class SliderTest : public ::testing::Test {
 protected:
  // Adds the slider before its parts exist; the slider finds them later by their names, "Fill" and
  // "Handle", so the names matter here.
  SliderTest() {
    GameObject& canvas = s.Canvas("Canvas");
    GameObject& object = s.Rect(canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {1000, 40});
    slider = &object.AddComponent<Slider>();
    fill = s.Fill(object, "Fill").GetComponent<RectTransform>();
    s.Fill(s.Fill(object, "Handle Area"), "Handle");
    listener = slider->OnValueChanged().AddListener([this](float v) { changes.push_back(v); });
  }
  testing::UiScene s;
  // Declared after the scene and therefore destroyed first, while the slider it listens to still
  // exists.
  Subscription listener;
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragSetTheValueAndFireOncePerChange) {
  slider->SetMinValue(0);
  slider->SetMaxValue(100);
  // (710 - 460) / 1000 = 0.25, which on the range 0..100 gives 25.
  s.ui.PointerDown({710, 540});  // a quarter across
  EXPECT_FLOAT_EQ(slider->Value(), 25);
  s.ui.PointerMove({1210, 700});  // off the bar vertically still drags
  EXPECT_FLOAT_EQ(slider->Value(), 75);
  s.ui.PointerMove({1210, 700});  // no change, no event
  s.ui.PointerMove({3000, 540});  // past the end: clamped
  s.ui.PointerUp({3000, 540});
  // Five pointer calls give three events: the repeated move changes nothing, and the release at
  // the same clamped spot adds no second 100.
  EXPECT_EQ(changes, (std::vector<float>{25, 75, 100}));
  s.ui.PointerMove({460, 540});  // released: moves do nothing
  EXPECT_FLOAT_EQ(slider->Value(), 100);

  // The value reaches the fill and the handle as anchors during layout: at the maximum, the
  // normalised value 1 becomes the fill's right anchor and the handle's left one.
  s.ui.Layout();
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);
  // The handle is a grandchild of the slider, below "Handle Area", so the search has to go deeper
  // than the direct children.
  auto* handle = UiTree::FindPart<RectTransform>(slider->GetTransform(), "Handle");
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 1.0f);
}

TEST_F(SliderTest, ValuesAreClampedRoundedAndNotifiedOnlyWhenAsked) {
  struct Case {
    float min, max;
    bool whole;
    float set, value;
  };
  // 14.6 must be rounded to 15, not cut to 14. NaN has to end as 0: a clamp made of plain
  // comparisons would let it through, since each comparison with NaN is false.
  const Case cases[] = {
      {0, 1, false, 0.4f, 0.4f},
      {0, 1, false, 2, 1},
      {0, 1, false, -3, 0},
      {10, 20, true, 14.6f, 15},
      {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    // Asks for the middle of the range plus 0.123, which is 0.623 for 0..1 and matches none of the
    // results expected there, so a SetValue without effect would show. The bounds are still those
    // of the previous case at this point.
    slider->SetValueWithoutNotify(0.5f * (c.min + c.max) + 0.123f);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.set;
  }
  // Drops the events of the cases above, so the next two checks see just their own calls.
  changes.clear();
  slider->SetValueWithoutNotify(0.2f);
  EXPECT_TRUE(changes.empty());
  // The value already is 0.2, so even the notifying setter stays silent.
  slider->SetValue(0.2f);
  EXPECT_TRUE(changes.empty());

  slider->interactable = false;
  // The last case left the range at 0..1, where x 1460 stands for 1; the value staying at 0.2
  // shows that the press was ignored.
  s.ui.Click({1460, 540});
  EXPECT_FLOAT_EQ(slider->Value(), 0.2f);
  // An empty range keeps the fill at its start instead of dividing by zero.
  slider->SetMaxValue(0);
  slider->SetMinValue(0);
  // With both bounds at 0, (value - min) / (max - min) would be 0 / 0, a NaN, which would not
  // compare equal to 0.
  EXPECT_EQ(slider->NormalizedValue(), 0.0f);
}

// Three tabs in one group, with the first one on. Their listeners write "<index>+" or "<index>-"
// to a shared log, so a test can check which tabs changed and in which order.
class ToggleGroupTest : public ::testing::Test {
 protected:
  ToggleGroupTest() {
    GameObject& canvas = s.Canvas("Canvas");
    GameObject& tabs = s.Rect(canvas, "Tabs", {0.5f, 0.5f}, {0, 0}, {900, 100});
    group = &tabs.AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      GameObject& tab =
          s.Rect(tabs, "Tab" + std::to_string(i), {0.5f, 0.5f}, {-300.0f + 300 * i, 0}, {280, 100});
      s.Fill(tab, "Checkmark").AddComponent<Image>();
      Toggle& t = tab.AddComponent<Toggle>();
      // Set silently and before the listeners are added, so the log starts empty in each test.
      t.SetIsOnWithoutNotify(i == 0);
      t.SetGroup(group);
      // The index is captured by value because the loop variable is gone when the listener runs.
      listeners.push_back(t.OnValueChanged().AddListener(
          [this, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); }));
      toggles.push_back(&t);
    }
  }
  // Screen centre of a tab: the middle of the canvas is x 960, and the tabs sit at -300, 0 and 300
  // from it, giving 660, 960 and 1260.
  Vec2 TabPoint(int i) const { return {660.0f + 300 * i, 540}; }
  // A toggle shows its state by switching its "Checkmark" object active or inactive, so the
  // object's own flag is read and no layout is needed.
  bool MarkShown(int i) const { return toggles[i]->GetTransform().Find("Checkmark")->Owner().ActiveSelf(); }

  testing::UiScene s;
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  std::vector<Subscription> listeners;
};

TEST_F(ToggleGroupTest, OneTabOnAtATime) {
  s.ui.Click(TabPoint(1));
  EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));  // the old tab hears first
  EXPECT_EQ(group->ActiveToggle(), toggles[1]);
  EXPECT_FALSE(MarkShown(0));
  EXPECT_TRUE(MarkShown(1));

  log.clear();
  s.ui.Click(TabPoint(1));  // pressing the tab that is on keeps it on
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(toggles[1]->IsOn());

  // With this flag the group may end up with no tab on, so pressing the active one now turns it
  // off.
  group->allowSwitchOff = true;
  s.ui.Click(TabPoint(1));
  EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
  EXPECT_FALSE(group->AnyTogglesOn());

  log.clear();
  toggles[2]->SetIsOn(true);  // from code, the same rule
  toggles[0]->SetIsOn(true);
  // Nothing was on before the first call, so "2+" stands alone; the second call then turns tab 2
  // off before tab 0 reports.
  EXPECT_EQ(log, (std::vector<std::string>{"2+", "2-", "0+"}));
}

TEST_F(ToggleGroupTest, UnusableOrDestroyedTogglesStayOutOfTheWay) {
  toggles[2]->interactable = false;
  s.ui.Click(TabPoint(2));
  EXPECT_TRUE(log.empty());
  s.world.Destroy(toggles[0]->GetGameObject());
  // No world frame runs in between, so the group has to forget a destroyed toggle at once, not at
  // the next frame.
  EXPECT_EQ(group->Toggles().size(), 2u);
  toggles[1]->SetIsOn(true);
  // Tab 0 was on when it was destroyed, yet no "0-" may appear: it no longer takes part in the
  // switch.
  EXPECT_EQ(log, (std::vector<std::string>{"1+"}));
}

TEST(ScrollListTest, StacksClipsAndScrollsItsItems) {
  testing::UiScene s;
  GameObject& canvas = s.Canvas("Canvas");
  // Viewport 400x300 centred: screen y 390..690.
  GameObject& view = s.Rect(canvas, "List", {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto& list = view.AddComponent<ScrollList>();
  list.spacing = 10;
  // Sized once up front and not resized later, because the listeners hold a reference to it.
  std::vector<int> clicks(10);
  std::vector<Subscription> listeners;
  for (int i = 0; i < 10; ++i) {
    // The zero positions and zero width are placeholders: the list stacks the items and stretches
    // them to the view, and only the height of 90 counts.
    GameObject& item = s.Rect(view, "Item" + std::to_string(i), {0, 0}, {0, 0}, {0, 90});
    item.AddComponent<Image>();
    listeners.push_back(item.AddComponent<Button>().AddClickListener([&clicks, i] { ++clicks[i]; }));
  }
  s.ui.Layout();
  // Spacing goes between items, so ten of them have nine gaps: 900 + 90 = 990. The scroll range is
  // what does not fit into the 300 high view, 690.
  EXPECT_FLOAT_EQ(list.ContentHeight(), 10 * 90 + 9 * 10);
  EXPECT_FLOAT_EQ(list.MaxScroll(), 990 - 300);
  const auto item = [&](int i) {
    return view.GetTransform().Child(i)->Owner().GetComponent<RectTransform>();
  };
  // Item 1 starts one item height and one gap below the top of the view: 90 + 10 = 100.
  EXPECT_NEAR(item(1)->GetScreenRect().y, 390 + 100, 1e-3);
  EXPECT_NEAR(item(1)->GetScreenRect().width, 400, 1e-3);

  s.ui.Click({960, 395});
  EXPECT_EQ(clicks[0], 1);
  // Item 3 lies below the viewport: clipped, so the press goes nowhere.
  EXPECT_FALSE(s.ui.Click({960, 690 + 20}));
  EXPECT_EQ(clicks[3], 0);

  EXPECT_TRUE(s.ui.Scroll({960, 540}, -5));  // wheel down by five notches of 60
  EXPECT_FLOAT_EQ(list.Scroll(), 300);
  // Items repeat every 100 units, so a scroll of 300 puts the top of item 3 at y 390, and the same
  // point that hit item 0 before now hits item 3.
  s.ui.Click({960, 395});  // now the top of the view shows item 3
  EXPECT_EQ(clicks[3], 1);
  // 100 notches ask for 6000 units; the scroll stops at the maximum of 690, and at 0 on the way
  // back.
  s.ui.Scroll({960, 540}, -100);
  EXPECT_FLOAT_EQ(list.Scroll(), 690);
  s.ui.Scroll({960, 540}, 100);
  EXPECT_FLOAT_EQ(list.Scroll(), 0);

  // Emptied, the list scrolls back into range.
  list.SetScroll(700);
  view.GetTransform().DestroyChildren();
  // With no items left there is nothing to scroll, and this layout pass has to bring the offset
  // back to 0.
  s.ui.Layout();
  EXPECT_EQ(list.Scroll(), 0);
}

TEST(JoystickTest, TracksThePointerInsideItsRadius) {
  testing::UiScene s;
  GameObject& canvas = s.Canvas("Canvas");
  // 200x200 at the bottom-left corner area: centre on screen (200, 880), radius 100.
  GameObject& object = s.Rect(canvas, "Stick", {0, 0}, {200, 200}, {200, 200});
  auto& stick = object.AddComponent<Joystick>();
  auto* handle = s.Rect(object, "Handle", {0.5f, 0.5f}, {0, 0}, {60, 60}).GetComponent<RectTransform>();

  // 50 units right of the centre with a radius of 100 gives X = 0.5. The pointer id 5 stays the
  // same up to the release, as the stick follows the pointer that pressed it.
  s.ui.PointerDown({250, 880}, 5);
  EXPECT_FLOAT_EQ(stick.X(), 0.5f);
  EXPECT_FLOAT_EQ(stick.Y(), 0.0f);
  // The pointer is 300 units above the centre, three times the radius, so the value is cut to
  // length 1. Screen y falls from 880 to 580, yet Y comes out positive.
  s.ui.PointerMove({200, 580}, 5);  // far above: clamped to the rim, y is up
  EXPECT_NEAR(stick.X(), 0.0f, 1e-5);
  EXPECT_NEAR(stick.Y(), 1.0f, 1e-5);
  s.ui.Layout();
  // The handle is moved by value times radius, 1 * 100, also with y pointing up.
  EXPECT_NEAR(handle->anchoredPosition.y, 100.0f, 1e-3);
  s.ui.PointerUp({200, 580}, 5);
  // Letting go centres the stick, whatever the last position was.
  EXPECT_EQ(stick.Value(), Vec2{});
}

// Logs "P" for a press and "R" for a release, so the string shows both the number and the order of
// events. The button counts as held while at least one finger is on it, and fingers joining or
// leaving in between cause no events.
TEST(HoldButtonTest, ReportsPressAndReleaseAcrossFingersAndDeactivation) {
  testing::UiScene s;
  GameObject& canvas = s.Canvas("Canvas");
  GameObject& object = s.Rect(canvas, "JetPack", {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto& jet = object.AddComponent<HoldButton>();
  std::string log;
  const Subscription press = jet.OnPress().AddListener([&] { log += "P"; });
  const Subscription release = jet.OnRelease().AddListener([&] { log += "R"; });

  s.ui.PointerDown({960, 540}, 1);
  EXPECT_TRUE(jet.Held());
  s.ui.PointerDown({970, 540}, 2);  // a second finger joins
  s.ui.PointerUp({970, 540}, 2);
  EXPECT_TRUE(jet.Held());
  s.ui.PointerMove({10, 10}, 1);
  s.ui.PointerUp({10, 10}, 1);  // released off the control still releases it
  EXPECT_EQ(log, "PR");

  s.ui.PointerDown({960, 540}, 1);
  // Deactivation has to send the release itself, or whatever the press started would go on while
  // the button is hidden.
  object.SetActive(false);  // hidden while held (the match ends)
  EXPECT_EQ(log, "PRPR");
  object.SetActive(true);
  s.ui.PointerUp({960, 540}, 1);
  // The finger lifted after reactivation belongs to a press that has already ended, so it must not
  // add a second "R".
  EXPECT_EQ(log, "PRPR");
  EXPECT_FALSE(jet.Held());
}

TEST(UiTemplateTest, TemplatesDeclareWidgetsWithTheirFields) {
  testing::UiScene s;
  // Starts capturing before the template is instantiated, so the warning count below covers the
  // whole build.
  log::LogCapture capture;
  // In nlohmann::json, a braced list whose elements are all pairs starting with a string becomes
  // an object, and other lists become arrays. The nesting depth of the braces therefore matters:
  // one level too few can turn a list of components into a single object.
  const json doc = {
      {"name", "Popup"},
      {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"fields", {{"SortOrder", 5}}}}}},
      {"children",
       {{{"name", "Bar"},
         {"components",
          {{{"type", "RectTransform"},
            {"fields",
             {{"AnchorMin", {0, 1}}, {"AnchorMax", {1, 1}}, {"Pivot", {0.5, 1}}, {"SizeDelta", {0, 50}}}}},
           {{"type", "Image"},
            {"fields", {{"Color", "#FF0000"}, {"FillAmount", 1.5}, {"FillMethod", "Radial360"}}}},
           {{"type", "Slider"}, {"fields", {{"MinValue", 0}, {"MaxValue", 10}, {"Value", 12}}}}}}},
        {{"name", "Label"},
         {"components",
          {{{"type", "RectTransform"}},
           {{"type", "Text"},
            {"fields", {{"Text", "<b>Level</b> 3"}, {"FontSize", 48}, {"Alignment", "MiddleCenter"}}}}}}},
        {{"name", "Tabs"}, {"components", {{{"type", "RectTransform"}}, {{"type", "ToggleGroup"}}}}},
        {{"name", "Tab"},
         {"components",
          {{{"type", "RectTransform"}},
           {{"type", "Toggle"}, {"fields", {{"IsOn", true}, {"Group", "Tabs"}}}}}}}}}};
  GameObject* popup = s.world.Instantiate(s.world.GetResources().AddTemplate("Popups/Test", doc));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(capture.CountLevel(log::Level::Warning), 0);
  EXPECT_EQ(popup->GetComponent<Canvas>()->sortOrder, 5);
  GameObject& bar = popup->GetTransform().Find("Bar")->Owner();
  // The template asks for 1.5; fields go through the same limits as the setters, so it is cut to
  // 1, and the slider's 12 below to its maximum of 10.
  EXPECT_EQ(bar.GetComponent<Image>()->FillAmount(), 1.0f);
  // Six hex digits carry no alpha, and the colour comes out opaque.
  EXPECT_EQ(bar.GetComponent<Image>()->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(bar.GetComponent<Slider>()->Value(), 10.0f);
  EXPECT_EQ(popup->GetTransform().Find("Label")->Owner().GetComponent<Text>()->fontSize, 48);
  auto* tabs = popup->GetTransform().Find("Tabs")->Owner().GetComponent<ToggleGroup>();
  // The toggle names its group as the text "Tabs", which has to be resolved to the sibling object.
  // The assertion also protects the index used on the next line.
  ASSERT_EQ(tabs->Toggles().size(), 1u);
  EXPECT_TRUE(tabs->Toggles()[0]->IsOn());
  s.ui.Layout();
  // The anchors span the full width at the top edge, so a width delta of 0 means 1920, and the
  // pivot at the top makes the 50 units hang down from y 0.
  const ScreenRect r = bar.GetComponent<RectTransform>()->GetScreenRect();
  EXPECT_NEAR(r.y, 0, 1e-3);
  EXPECT_NEAR(r.width, 1920, 1e-3);
  EXPECT_NEAR(r.height, 50, 1e-3);
}

}  // namespace
}  // namespace engine
