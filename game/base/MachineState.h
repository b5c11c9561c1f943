#pragma once
// MachineState: the application's current state and the transitions allowed out of each state.

#include "game/base/IState.h"
#include "game/base/StateTransition.h"

#include "engine/di/Container.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class MachineState {
 public:
  void Construct(engine::di::Container& injector) { _injector = &injector; }

  // Injects the state's dependencies and keeps it; returns the same state.
  template <typename S>
  std::shared_ptr<S> AddState(std::shared_ptr<S> state) {
    if (_injector) _injector->Inject(*state);
    _states.push_back(state);
    return state;
  }
  void AddTransition(const std::shared_ptr<IState>& from, StateTransition transition);
  void SetStartState(std::shared_ptr<IState> startState);
  // Changes to the target of the first matching transition of the current state, or warns and returns false.
  bool Transition(const std::string& transitionId);
  void ChangeState(std::shared_ptr<IState> to);

  IState* Actual() const { return _actual.get(); }
  // Called after each state entry (for tools that follow the flow, such as --quit-after), under
  // engine::Event's rules.
  engine::Subscription SubscribeEntered(std::function<void(const IState&)> listener);
  const std::vector<std::shared_ptr<IState>>& States() const { return _states; }

 private:
  engine::di::Container* _injector = nullptr;
  std::shared_ptr<IState> _actual;
  std::vector<std::shared_ptr<IState>> _states;
  std::map<const IState*, std::vector<StateTransition>> _transitions;
  engine::Event<const IState&> _entered;
};

}  // namespace game
