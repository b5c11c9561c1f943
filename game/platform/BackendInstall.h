#pragma once
// BackendInstall: binds the protected preference store, the embedded services and the backend session on a
// container, each made on first use from the run's AppOptions.

#include "engine/di/Container.h"

namespace game {

class BackendInstall {
 public:
  // Leaves bindings that already exist alone, so a test or an outer context can supply its own.
  static void Bind(engine::di::Container& container);
};

}  // namespace game
