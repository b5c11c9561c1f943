#pragma once
// HouseAdvertController: the full-screen panel of our own advert: a countdown to the end and a skip
// button. Reports Finished when the countdown ran out and Skipped when the player skipped or the panel
// was closed early, once, then closes.

#include "game/cloud/IAdsProvider.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>

namespace game {

class HouseAdvertController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, HouseAdvertController& c) {
    f("Countdown", c.Countdown);
    f("Progress", c.Progress);
    f("Skip", c.Skip);
    f("Seconds", c.Seconds);
  }

  void Construct(WindowManager& windowManager) { _windowManager = &windowManager; }
  void OnCreated() override;
  void OnDestroyed() override;
  void Update(float dt) override;

  void Init(std::function<void(AdShowResult)> done) { _done = std::move(done); }
  void OnSkip() { End(AdShowResult::Skipped); }
  float Remaining() const { return Seconds - _elapsed; }

  engine::Handle<engine::Text> Countdown;
  engine::Handle<engine::Image> Progress;  // fills as the advert plays
  engine::Handle<engine::Button> Skip;
  float Seconds = 5.0f;

 private:
  void End(AdShowResult result);
  void ShowCountdown();

  WindowManager* _windowManager = nullptr;
  std::function<void(AdShowResult)> _done;
  float _elapsed = 0.0f;
  int _shownSeconds = -1;
  engine::Subscription _skip;
};

}  // namespace game
