#pragma once
// ArenaInstaller: binds the match scene's PhysicsWorld and Navigation into the scene's container, with the
// navmesh of the arena named by `Arena` (content/arenas/<Arena>.navmesh). Both live as long as the scene:
// the container is disposed after the scene's objects are destroyed.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/di/Installer.h"

namespace game {

class ArenaInstaller : public engine::di::Installer {
 public:
  std::string Arena = "Arena";

  static void Fields(engine::FieldVisitor& f, ArenaInstaller& c) { f("Arena", c.Arena); }

  void InstallBindings() override;
};

}  // namespace game
