#pragma once
// BindGameInstaller: the start-up signals with their commands, and the attribute and skill catalogues.
// Its fields name the catalogue resources ("Configs/GameAttributesConfig", "Configs/GameSkillsConfigTypeA").

#include "engine/core/FieldVisitor.h"
#include "engine/di/Installer.h"

#include <string>

namespace game {

class BindGameInstaller : public engine::di::Installer {
 public:
  std::string _gameAttributesConfig;
  std::string TypeA;
  std::string TypeB;
  std::string TypeC;

  static void Fields(engine::FieldVisitor& f, BindGameInstaller& c) {
    f("_gameAttributesConfig", c._gameAttributesConfig);
    f("TypeA", c.TypeA);
    f("TypeB", c.TypeB);
    f("TypeC", c.TypeC);
  }

  void InstallBindings() override;
};

}  // namespace game
