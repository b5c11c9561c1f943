#pragma once
// ConnectToGameState: connecting to a match, scene "ConnectToGame".

#include "game/app/SceneState.h"

namespace game {

class ConnectToGameState : public SceneState {
 public:
  std::string Id() const override { return "ConnectToGameState"; }

 protected:
  std::string SceneName() const override { return "ConnectToGame"; }
};

}  // namespace game
