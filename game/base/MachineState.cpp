/*
 * Holds the current state and moves on along transitions registered per source state.
 * SetStartState and Transition both end in ChangeState, which leaves the old state, enters the new
 * one and then tells the subscribers.
 */
#include "game/base/MachineState.h"

#include "engine/di/TypeName.h"
#include "engine/log/Log.h"

#include <typeindex>

namespace game {

void MachineState::AddTransition(const std::shared_ptr<IState>& from, StateTransition transition) {
  // Keyed by the state's address, so two states of one type keep separate lists.
  _transitions[from.get()].push_back(std::move(transition));
}

void MachineState::SetStartState(std::shared_ptr<IState> startState) {
  ChangeState(std::move(startState));
}

bool MachineState::Transition(const std::string& transitionId) {
  auto list = _transitions.find(_actual.get());
  if (list != _transitions.end()) {
    for (const StateTransition& transition : list->second) {
      if (transition.TransitionID != transitionId) continue;
      ChangeState(transition.To);
      return true;
    }
  }
  std::string current = _actual ? engine::di::ReadableTypeName(typeid(*_actual)) : "none";
  engine::log::Warning("MachineState: {} -> Transition: {}", current, transitionId);
  return false;
}

void MachineState::ChangeState(std::shared_ptr<IState> to) {
  if (_actual) _actual->OnExit();
  _actual = std::move(to);
  engine::log::Info("MachineState: enter {}", _actual->Id());
  // The copy keeps this state alive if OnEnter replaces _actual. The nested change then notifies
  // its subscribers first, and this call still reports its own state.
  auto entered = _actual;  // OnEnter may change state again
  entered->OnEnter();
  _entered.Fire(*entered);
}

engine::Subscription MachineState::SubscribeEntered(std::function<void(const IState&)> listener) {
  return _entered.Subscribe(std::move(listener));
}

}  // namespace game
