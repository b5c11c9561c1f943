#pragma once
// FixedStepSystem: an engine module stepped by the World in every fixed step, after the FixedUpdate calls
// (physics: it steps its world and delivers the step's contacts inside FixedStep).

namespace engine {

class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  virtual void FixedStep(float fixedDt) = 0;
};

}  // namespace engine
