#pragma once
// HeadlessLoop: runs World::Frame without a window, either as fast as possible with a fixed simulated frame
// time or in real time at a target rate, until quit is requested or a frame or time limit is reached.

#include <cstdint>
#include <optional>

namespace engine {

class World;

class HeadlessLoop {
 public:
  enum class Mode { AsFastAsPossible, RealTime };
  struct Options {
    Mode mode = Mode::AsFastAsPossible;
    float frameTime = 1.0f / 60.0f;  // the simulated frame step (fast mode)
    float targetRate = 60.0f;        // frames per second (real-time mode)
    std::optional<std::int64_t> maxFrames = std::nullopt;
    std::optional<double> maxSeconds =
        std::nullopt;  // simulated seconds in fast mode, wall seconds in real time
  };

  explicit HeadlessLoop(World& world) : _world(world) {}
  // Returns the number of frames run.
  std::int64_t Run(const Options& options);

 private:
  World& _world;
};

}  // namespace engine
