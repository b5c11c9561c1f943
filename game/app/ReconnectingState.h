#pragma once
// ReconnectingState: recovering the backend connection, scene "Reconnect".

#include "game/app/SceneState.h"

namespace game {

class ReconnectingState : public SceneState {
 public:
  std::string Id() const override { return "ReconnectingState"; }

 protected:
  std::string SceneName() const override { return "Reconnect"; }
};

}  // namespace game
