#pragma once
// ClientApplication: the composition of one client run: the world, the application-wide context, the first
// scene and the frame loop.

#include "game/platform/AppOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Display;
class World;
}  // namespace engine

namespace game {

struct RunOptions {
  AppOptions app;
  std::string quitAfterState;        // exit 0 once the state machine has entered this state
  std::optional<double> maxSeconds;  // give up (exit 1) after this many seconds of wall-clock time
  bool fast = false;                 // headless frames as fast as possible instead of 60 per second
  std::string screenshot;            // write the last frame here as PNG right before quitting
};

class ClientApplication {
 public:
  static constexpr const char* ContextTemplate = "AppContext";
  static constexpr const char* FirstScene = "Init";
  static constexpr float FrameSeconds = 1.0f / 60.0f;

  // Returns the process exit code.
  int Run(const RunOptions& options);
  // Safe from a signal handler: the loop ends after the current frame.
  static void RequestStop(int signal);

 private:
  static std::unique_ptr<engine::Display> OpenDisplay(engine::World& world, RunOptions& options);
  // True when --max-seconds ran out before the loop ended.
  static bool Loop(engine::World& world, const RunOptions& options, bool windowed,
                   const std::function<void()>& afterFrame);
};

}  // namespace game
