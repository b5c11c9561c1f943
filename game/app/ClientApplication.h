#pragma once
// ClientApplication: the composition of one client run: the world, the application-wide context, the first
// scene and the frame loop.

#include "game/platform/AppOptions.h"

#include <optional>
#include <string>

namespace game {

struct RunOptions {
  AppOptions app;
  std::string quitAfterState;         // exit 0 once the state machine has entered this state
  std::optional<double> maxSeconds;   // give up (exit 1) after this much game time
  bool realTime = false;              // pace headless frames in real time instead of as fast as possible
};

class ClientApplication {
 public:
  static constexpr const char* ContextTemplate = "AppContext";
  static constexpr const char* FirstScene = "Init";

  // Returns the process exit code.
  int Run(const RunOptions& options);
};

}  // namespace game
