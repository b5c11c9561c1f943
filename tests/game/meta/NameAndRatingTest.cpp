// The name field against the real backend (limits, a taken name, the rest after each attempt) and the
// rating prompt's start counter across runs.

#include "tests/game/meta/MetaFixture.h"

#include "game/cloud/PlayerGamestateModel.h"
#include "game/menu/SetPlayerNameController.h"
#include "game/menu/ShowRatePopupController.h"
#include "game/menu/TextInputField.h"
#include "game/ui/PopupRatingController.h"

#include "backend/client/BackendClient.h"
#include "engine/core/World.h"
#include "engine/input/Key.h"
#include "engine/ui/Display.h"

namespace game::testing {
namespace {

class NameTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    if (HasFatalFailure()) return;
    record = &BindRecord(SampleRecord("Original", 0));
    Container().Resolve<PlayerGamestateModel>().CloudNick = "Original";  // as if the backend had it already
  }
  // The menu's field, created as the menu creates it.
  TextInputField& MakeField() {
    engine::GameObject* object = Container().InstantiateTemplate("Menu/NameField");
    EXPECT_NE(object, nullptr);
    world->Frame(0.016f);  // its Start
    return *object->GetComponent<TextInputField>();
  }
  // Types the text and ends the edit, as the player does.
  void Type(TextInputField& field, const std::string& text) {
    ASSERT_TRUE(field.Interactable());
    field.BeginEdit();
    field.SetText(text);
    field.EndEdit();
  }
  // Another player who takes `name` first.
  void NameTakenByAnother(const std::string& name) {
    backend::BackendClient other("http://127.0.0.1:" + std::to_string(port),
                                 [this](std::function<void()> task) { world->Post(std::move(task)); });
    bool done = false;
    bool ok = false;
    other.LoginCustom(
        "another-player", true,
        [&](const backend::LoginReply&) {
          other.SetDisplayName(
              name,
              [&] {
                ok = true;
                done = true;
              },
              [&](const backend::Error&) { done = true; });
        },
        [&](const backend::Error&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_TRUE(ok);
  }
  // The record's name once the save went through, as the backend holds it.
  std::string SavedNick() {
    std::string nick;
    EXPECT_TRUE(RunUntil([&] {
      auto saved = CloudRecord();
      nick = saved ? saved->Nick.Value() : "";
      return nick == record->Nick.Value();
    }));
    return nick;
  }

  PlayerGamestate* record = nullptr;
};

TEST_F(NameTest, AcceptedNamesAreCutToTwentyUnitsAndSaved) {
  auto& field = MakeField();
  EXPECT_EQ(field.GetText(), "Original");
  EXPECT_TRUE(field.Interactable()) << "the backend has a name: nothing is sent at the start";

  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 units
  Type(field, typed);
  EXPECT_FALSE(field.Interactable()) << "the field rests after an attempt";
  ASSERT_TRUE(RunUntil([&] { return record->Nick.Value() == "ABCDEFGHIJKLMNOPQRST"; }));
  EXPECT_EQ(field.GetText(), typed) << "the field keeps what was typed";
  EXPECT_EQ(SavedNick(), "ABCDEFGHIJKLMNOPQRST");

  struct Case {
    std::string text;
    std::size_t units;
    std::string cut;
  };
  const Case units[] = {
      {"abcd", 4, "abcd"},
      {"\xC3\xA9t\xC3\xA9s", 4, "\xC3\xA9t\xC3\xA9s"},  // two-byte characters count one unit each
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4,
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},                                // beyond the basic plane: two
      {"1234567890123456789\xF0\x9F\x98\x80", 21, "1234567890123456789"},  // no half character at the cut
  };
  for (const Case& c : units) {
    EXPECT_EQ(SetPlayerNameController::Units(c.text), c.units) << c.text;
    EXPECT_EQ(SetPlayerNameController::CutToUnits(c.text, 20), c.cut) << c.text;
  }
}

TEST_F(NameTest, RefusedAndTooShortNamesLeaveTheNickAndPutItBack) {
  auto& field = MakeField();
  const int uploads = static_cast<int>(user->uploads.size());

  // Three units: put back at once, nothing sent, no rest.
  Type(field, "abc");
  EXPECT_EQ(field.GetText(), "Original");
  EXPECT_TRUE(field.Interactable());

  // The same name as now: nothing sent, but the field rests for 10 seconds of real time.
  Type(field, "Original");
  EXPECT_FALSE(field.Interactable());
  RunFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(field.Interactable());
  world->Tweens().Tick(0.0f, SetPlayerNameController::kPauseSeconds);  // the rest of the pause, at once
  EXPECT_TRUE(field.Interactable());

  // A name another player holds: the backend refuses it.
  ASSERT_NO_FATAL_FAILURE(NameTakenByAnother("TakenName"));
  Type(field, "TakenName");
  ASSERT_TRUE(RunUntil([&] { return field.GetText() == "Original"; })) << "the old name comes back";
  EXPECT_EQ(record->Nick.Value(), "Original");
  EXPECT_FALSE(field.Interactable());
  RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(static_cast<int>(user->uploads.size()), uploads) << "no save for a refused or unchanged name";
}

TEST_F(NameTest, WithoutABackendNameTheFieldOnlyRestsAtTheStart) {
  Container().Resolve<PlayerGamestateModel>().CloudNick.clear();
  auto& field = MakeField();
  EXPECT_FALSE(field.Interactable()) << "the start ran the name as typed: equal to the record's, so a rest";
  EXPECT_EQ(record->Nick.Value(), "Original");
}

TEST_F(NameTest, TheFieldTakesTypedKeysAndEndsWithEnter) {
  engine::DisplayOptions options;
  options.headless = true;
  options.contentRoot = ARENA_CONTENT_DIR;
  std::string error;
  auto display = engine::Display::Create(*world, options, error);
  ASSERT_NE(display, nullptr) << error;
  display->Attach();
  Container().BindExisting(*display);
  auto& field = MakeField();
  auto& input = display->GetInput();
  auto press = [&](engine::Key key) {
    input.SetKey(key, true);
    world->Frame(0.016f);
    input.SetKey(key, false);
    world->Frame(0.016f);
  };
  field.BeginEdit();
  for (engine::Key key : {engine::Key::Backspace, engine::Key::Backspace, engine::Key::Backspace,
                          engine::Key::Z, engine::Key::Alpha7}) {
    press(key);
  }
  EXPECT_EQ(field.GetText(), "Origiz7");
  EXPECT_EQ(field.Label->GetText(), "Origiz7|") << "the caret shows while editing";
  press(engine::Key::Enter);
  EXPECT_FALSE(field.Editing());
  ASSERT_TRUE(RunUntil([&] { return record->Nick.Value() == "Origiz7"; }));
  display->Detach();
  StopClient();  // the run goes before the display it was given
}

class RatingPromptTest : public MetaFixture {
 protected:
  // One run of the application: its start counts, then the menu is visited.
  bool StartAndVisitMenu() {
    ShowRatePopupController::AddCount(Prefs());
    engine::GameObject* prompt = Container().InstantiateTemplate("Menu/RatingPrompt");
    EXPECT_NE(prompt, nullptr);
    world->Frame(0.016f);
    const bool shown = IsShown("PopupRating");
    world->Destroy(*prompt);
    return shown;
  }
  void Answer(bool yes) {
    auto* popup = world->FindObjectOfType<PopupRatingController>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Press(yes ? popup->Yes.Get() : popup->No.Get()));
    RunFor(std::chrono::milliseconds(50));
    Windows().HideAll();
  }
};

TEST_F(RatingPromptTest, ComesEveryThirdStartUntilAccepted) {
  EXPECT_EQ(std::string(ShowRatePopupController::KEY_BLOCK), PopupRatingController::kBlockKey)
      << "accepting in the popup blocks the prompt that shows it";
  EXPECT_FALSE(StartAndVisitMenu());
  EXPECT_FALSE(StartAndVisitMenu());
  EXPECT_TRUE(StartAndVisitMenu()) << "the first visit after the third start";
  EXPECT_EQ(Prefs().GetInt(ShowRatePopupController::KEY, -1), 0);
  ASSERT_NO_FATAL_FAILURE(Answer(false));

  EXPECT_FALSE(StartAndVisitMenu());
  EXPECT_FALSE(StartAndVisitMenu());
  EXPECT_TRUE(StartAndVisitMenu()) << "declining only puts it off";
  ASSERT_NO_FATAL_FAILURE(Answer(true));
  for (int start = 0; start < 7; ++start) EXPECT_FALSE(StartAndVisitMenu()) << "accepted: never again";

  // The counter and the block live in the protected store across runs.
  StopClient();
  StartClient();
  EXPECT_EQ(Prefs().GetInt(ShowRatePopupController::KEY_BLOCK, 0), 1);
  EXPECT_FALSE(StartAndVisitMenu());
  auto lines = AnalyticsLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Rating.Show") != std::string::npos; }),
            2);
}

}  // namespace
}  // namespace game::testing
