#pragma once
// LoadingProgressController: shows the start-up progress on a bar and as a "{0:00}%" label.

#include "game/app/LoadingManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class LoadingProgressController : public engine::Component {
 public:
  engine::Handle<game::LoadingManager> LoadingManager;
  engine::Handle<engine::Slider> Slider;
  engine::Handle<engine::Text> Text;

  static void Fields(engine::FieldVisitor& f, LoadingProgressController& c) {
    f("LoadingManager", c.LoadingManager);
    f("Slider", c.Slider);
    f("Text", c.Text);
  }
  void OnCreated() override;
  void OnDestroyed() override;

  // fraction × 100 to the nearest whole number, at least two digits, then "%": 1/9 gives "11%".
  static std::string FormatPercent(float fraction);

 private:
  void OnProgress(float fraction);

  engine::Subscription _listener;
};

}  // namespace game
