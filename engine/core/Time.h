#pragma once
// Time: the clock values of the current frame, as the World advances them.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;  // 50 physics steps per second of game time
  static constexpr int kMaxFixedStepsPerFrame = 5;
  // Longest game step one frame may take; a hitch (a slow load) does not turn into a huge jump.
  static constexpr float kMaxDeltaTime = kFixedDeltaTime * kMaxFixedStepsPerFrame;

  // Scaled frame step; inside FixedUpdate it is the fixed step.
  float DeltaTime() const { return _inFixedStep ? kFixedDeltaTime : _deltaTime; }
  float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
  float FixedDeltaTime() const { return kFixedDeltaTime; }
  // Game time in seconds: the sum of the scaled frame steps.
  double Now() const { return _now; }
  // Real seconds since the world started.
  double RealTime() const { return _realTime; }
  std::int64_t FrameCount() const { return _frameCount; }
  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
  bool InFixedStep() const { return _inFixedStep; }

 private:
  friend class World;

  float _deltaTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  double _now = 0.0;
  double _realTime = 0.0;
  std::int64_t _frameCount = 0;
  float _timeScale = 1.0f;
  bool _inFixedStep = false;
};

}  // namespace engine
