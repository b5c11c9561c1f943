#pragma once
// WindowBackgroundController: the one dimming layer behind every window. It fades in when a window is shown
// (unless the caller asked not to dim) and fades out once the last window is closed; while dimmed it takes
// the touches meant for what lies behind it.

#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscription.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

class WindowBackgroundController : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  void Construct(WindowManager& windowManager, engine::di::SignalBus& signal);
  void OnCreated() override;
  void OnDestroyed() override;

  void OnShow(bool skipDim);
  void OnHide();

 private:
  void FadeTo(float alpha);

  WindowManager* _windowManager = nullptr;
  engine::di::SignalBus* _signal = nullptr;
  engine::CanvasGroup* _view = nullptr;
  engine::Image* _back = nullptr;
  engine::Subscription _onShow;
  engine::Subscription _onHide;
};

}  // namespace game
