/*
 * Base for buttons that open a panel: a click runs Open, which gets the panel from the derived
 * class through CreatePanel, hides the open windows and shows it. Construct must run before the
 * first click, since Open uses the window manager without a null test.
 */
#pragma once
// OpenPanelController: a menu button that opens one panel in place of every open window.

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace engine {
class GameObject;
namespace di {
class Container;
}
}  // namespace engine

namespace game {

class OpenPanelController : public engine::Component {
 public:
  void Construct(PopupFactory& popupFactory, WindowManager& windowManager,
                 engine::di::Container& diContainer) {
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
    _diContainer = &diContainer;
  }
  void OnCreated() override;
  void OnDestroyed() override;
  void Open();

 protected:
  // May return null: Open then stops before hiding anything, so the current windows stay.
  virtual engine::GameObject* CreatePanel() = 0;

  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  engine::di::Container* _diContainer = nullptr;

 private:
  engine::Button* _button = nullptr;
  // Reset in OnDestroyed, because the click listener captures this.
  engine::Subscription _listener;
};

}  // namespace game
