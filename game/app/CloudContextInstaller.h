#pragma once
// CloudContextInstaller: the three cloud storages, the cloud signals and their commands.

#include "engine/di/Installer.h"

namespace game {

class CloudContextInstaller : public engine::di::Installer {
 public:
  void InstallBindings() override;
};

}  // namespace game
