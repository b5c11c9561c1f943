#pragma once
// OpenPopupController: a menu button that shows the popup template named by its Popup field (settings,
// shop, global leaderboard), dimmed, above what is open.

#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class OpenPopupController : public engine::Component {
 public:
  std::string Popup;

  static void Fields(engine::FieldVisitor& f, OpenPopupController& c) { f("Popup", c.Popup); }
  void Construct(PopupFactory& popupFactory, WindowManager& windowManager) {
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
  }
  void OnCreated() override {
    _button = GetComponent<engine::Button>();
    if (_button) _listener = _button->AddClickListener([this] { Open(); });
  }
  void OnDestroyed() override { _listener.Reset(); }
  void Open() {
    if (auto* popup = _popupFactory->GetCustomPopup(Popup)) _windowManager->Show(popup, false);
  }

 private:
  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
