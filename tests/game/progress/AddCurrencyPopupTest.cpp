// The currency-received popup: text, fades, sound, thrown pictures and closing itself.

#include "tests/game/progress/ProgressFixture.h"

#include "game/ui/AddCurrencyAnimationController.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/ObjectHandle.h"

namespace game::testing {
namespace {

class AddCurrencyPopupTest : public ProgressFixture {
 protected:
  // Advances the world in steps of 0.02 s without waiting in real time, so 0.2 s is about ten
  // frames.
  void Seconds(float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) world->Frame(0.02f);
  }
  // A popup as a template would lay it out: group, text and two inactive picture prototypes.
  AddCurrencyAnimationController& MakePopup(int numberOf) {
    engine::GameObject& root = world->CreateObject("AddCurrency", &world->PersistentScene());
    // The root stays inactive until the fields are set and the controller is injected, so that it
    // does not start half built.
    root.SetActive(false);
    root.AddComponent<engine::RectTransform>();
    auto& group = root.AddComponent<engine::CanvasGroup>();
    engine::GameObject& label = world->CreateObject("Text", nullptr, &root.GetTransform());
    label.AddComponent<engine::RectTransform>();
    auto& text = label.AddComponent<engine::Text>();
    engine::RectTransform* pictures[2];
    for (int i = 0; i < 2; ++i) {
      engine::GameObject& picture =
          world->CreateObject(i == 0 ? "Coin" : "Gold", nullptr, &root.GetTransform());
      pictures[i] = &picture.AddComponent<engine::RectTransform>();
      picture.SetActive(false);
    }
    auto& controller = root.AddComponent<AddCurrencyAnimationController>();
    controller.Group = &group;
    controller.Text = &text;
    controller.CoinPicture = pictures[0];
    controller.GoldPicture = pictures[1];
    controller.NumberOf = numberOf;
    Container().Inject(controller);  // as the popup factory's container does for a template
    root.SetActive(true);
    // The popup has to be on the window stack, since it closes itself as the top window.
    Container().Resolve<WindowManager>().Show(&root);
    return controller;
  }
};

TEST_F(AddCurrencyPopupTest, FadesInThrowsThePicturesAndClosesItself) {
  AddCurrencyAnimationController& popup = MakePopup(12);
  // The handle turns false once the object is destroyed. The reference popup must not be used
  // after that, so the last checks go through the handle and the window count.
  engine::ObjectHandle root(&popup.GetGameObject());
  auto& windows = Container().Resolve<WindowManager>();
  auto& audio = Container().Resolve<engine::Audio>();
  EXPECT_EQ(popup.Text->GetText(), Container().Resolve<Vocabulary>().Get("IDS_SUCCESSFULLY_ADD_CURRENCIES"));
  EXPECT_FLOAT_EQ(popup.Group->alpha, 0.0f);

  Seconds(0.2f);
  EXPECT_EQ(popup.Thrown(), 0) << "nothing is thrown before the fade-in ends";
  // At about 0.7 s the fade-in and all twelve throws are over, and the sound was played once, not
  // once per picture.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(popup.Group->alpha, 1.0f);
  EXPECT_EQ(popup.Thrown(), 12);
  EXPECT_EQ(audio.PlayCount(AddCurrencyAnimationController::Sound), 1);

  // The last picture was thrown between 0.2 and 0.7 s, so its 1.5 s end between 1.7 and 2.2 s. The
  // clock now stands at about 1.7 s, when the popup is still up; at 2.9 s it must have faded out
  // and gone.
  Seconds(1.0f);
  EXPECT_TRUE(root) << "still up until 1.5 s after the last picture";
  EXPECT_EQ(windows.Count(), 1);
  Seconds(1.2f);
  EXPECT_FALSE(root) << "faded out and closed as the top window";
  EXPECT_EQ(windows.Count(), 0);
}

}  // namespace
}  // namespace game::testing
