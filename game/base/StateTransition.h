#pragma once
// StateTransition: a transition id and the state it leads to; StateTransitions: the ids.

#include <memory>
#include <string>

namespace game {

class IState;

struct StateTransition {
  StateTransition(std::string transitionId, std::shared_ptr<IState> to)
      : TransitionID(std::move(transitionId)), To(std::move(to)) {}
  std::string TransitionID;
  std::shared_ptr<IState> To;
};

struct StateTransitions {
  static constexpr const char* GoInitScene = "GoInitScene";
  static constexpr const char* GoMenu = "GoMenu";
  static constexpr const char* GoConnectToGame = "GoConnectToGame";
  static constexpr const char* GoGame = "GoGame";
  static constexpr const char* GoReconnect = "GoReconnect";
};

}  // namespace game
