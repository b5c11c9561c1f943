#pragma once
// PlatformInstaller: binds the adapters through which the game reaches the engine and the two services.
// It runs first on the application context, before the game's own installers.

#include "engine/di/Installer.h"

namespace game {

class PlatformInstaller : public engine::di::Installer {
 public:
  void InstallBindings() override;
};

}  // namespace game
