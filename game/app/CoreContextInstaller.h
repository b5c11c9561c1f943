#pragma once
// CoreContextInstaller: the signal bus, the application-wide signals and commands, and the shared services.

#include "engine/di/Installer.h"

namespace game {

class CoreContextInstaller : public engine::di::Installer {
 public:
  void InstallBindings() override;

 private:
  void Commands();
  void Singletons();
  void EmptyBindings();
};

}  // namespace game
