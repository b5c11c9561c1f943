#pragma once
// ILoadAction: one step of a loading sequence. Action() starts its routine; the runner waits for IsDone.

namespace game {

class ILoadAction {
 public:
  virtual ~ILoadAction() = default;
  // Becomes true once the action has finished; never goes back to false.
  virtual bool IsDone() const = 0;
  virtual void Action() = 0;
};

}  // namespace game
