#pragma once
// AddCurrencyAnimationController: the currency-received popup. It fades in with its text, plays "addmoney",
// throws NumberOf currency pictures (copies of its two inactive picture objects) that fall under gravity,
// then fades out and closes itself as the top window.

#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/timing/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <random>
#include <vector>

namespace game {

class AddCurrencyAnimationController : public engine::Component {
 public:
  static constexpr const char* TextId = "IDS_SUCCESSFULLY_ADD_CURRENCIES";
  static constexpr const char* Sound = "addmoney";
  static constexpr float FadeIn = 0.3f;
  static constexpr float FadeOut = 0.5f;
  static constexpr float GravityScale = 40;

  static void Fields(engine::FieldVisitor& f, AddCurrencyAnimationController& c) {
    f("Text", c.Text);
    f("Group", c.Group);
    f("CoinPicture", c.CoinPicture);
    f("GoldPicture", c.GoldPicture);
    f("NumberOf", c.NumberOf);
  }

  void Construct(Vocabulary& vocabulary, WindowManager& windowManager, engine::Audio* audio) {
    _vocabulary = &vocabulary;
    _windowManager = &windowManager;
    _audio = audio;
  }

  engine::Handle<engine::Text> Text;
  engine::Handle<engine::CanvasGroup> Group;  // the popup's group; its own object's when not set
  engine::Handle<engine::RectTransform> CoinPicture;
  engine::Handle<engine::RectTransform> GoldPicture;
  int NumberOf = 10;

  // Pictures thrown so far that still exist.
  int Thrown() const;

 protected:
  void OnCreated() override;
  void Update(float dt) override;

 private:
  struct Flying {
    engine::Handle<engine::RectTransform> picture;
    engine::Vec2 velocity;
    float angularVelocity = 0;
  };

  engine::Routine Run();
  void Throw();
  engine::CanvasGroup* FadedGroup();
  void FadeTo(float alpha, float duration, std::function<void()> onComplete = nullptr);

  Vocabulary* _vocabulary = nullptr;
  WindowManager* _windowManager = nullptr;
  engine::Audio* _audio = nullptr;
  std::vector<Flying> _flying;
  std::mt19937 _random{std::random_device{}()};
};

}  // namespace game
