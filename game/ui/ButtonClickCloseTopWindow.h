#pragma once
// ButtonClickCloseTopWindow: closes the top window when the button on its object is clicked.

#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace game {

class ButtonClickCloseTopWindow : public engine::Component {
 public:
  void Construct(WindowManager& windowManager) { _windowManager = &windowManager; }
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  WindowManager* _windowManager = nullptr;
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
