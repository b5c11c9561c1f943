#pragma once
// MenuState: the main menu, scene "MainScene".

#include "game/app/SceneState.h"

namespace game {

class MenuState : public SceneState {
 public:
  std::string Id() const override { return "MenuState"; }

 protected:
  std::string SceneName() const override { return "MainScene"; }
};

}  // namespace game
