/*
 * Replaces the top window with the global leaderboard when the button on the same object is
 * clicked.
 */
#pragma once
// ShowGlobalLeaderboardButtonController: the menu's leaderboard button: closes the top window and shows the
// global leaderboard.

#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace game {

class ShowGlobalLeaderboardButtonController : public engine::Component {
 public:
  void Construct(PopupFactory& popupFactory, WindowManager& windowManager) {
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
  }
  void OnCreated() override {
    _button = GetComponent<engine::Button>();
    if (_button) _listener = _button->AddClickListener([this] { Open(); });
  }
  // The listener captures this object, so it must not outlive it.
  void OnDestroyed() override { _listener.Reset(); }
  void Open() {
    // Hiding comes first, since HideTop after Show would close the leaderboard. If the factory
    // returns null, the old window is closed all the same.
    _windowManager->HideTop();
    if (auto* board = _popupFactory->GetGlobalLeaderboard()) _windowManager->Show(board);
  }

 private:
  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
