#pragma once
// InitState: start-up; it owns no scene and does nothing on entry or exit.

#include "game/base/IState.h"

namespace game {

class InitState : public IState {
 public:
  std::string Id() const override { return "InitState"; }
  void OnEnter() override {}
  void OnExit() override {}
};

}  // namespace game
