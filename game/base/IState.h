#pragma once
// IState: one state of the application state machine.

#include <string>

namespace game {

class IState {
 public:
  virtual ~IState() = default;
  virtual std::string Id() const = 0;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
};

}  // namespace game
