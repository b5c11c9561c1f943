/*
 * Binds a PhysicsWorld first, then a Navigation whose navmesh comes from the file of the named
 * arena. A bad name or a failed load is logged, and the Navigation is still attached and bound.
 */
#include "game/match/ArenaInstaller.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/level/LevelDescription.h"
#include "engine/log/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void ArenaInstaller::InstallBindings() {
  engine::World& world = GetWorld();
  GetContainer().BindInstance(std::make_shared<engine::PhysicsWorld>(world));
  auto navigation = std::make_shared<engine::nav::Navigation>();
  // Without a navmesh the match still runs; agents wait for one, nearest-point queries answer none.
  std::string error;
  // The name is checked before a path is built from it. Both failure branches fall through to
  // Attach, so whoever resolves Navigation gets an object either way.
  if (!engine::level::LevelDescription::ValidName(Arena)) {
    engine::log::Error("ArenaInstaller: \"{}\" is not an arena name; no navmesh", Arena);
  } else if (const auto file =
                 engine::level::LevelDescription::NavMeshFile(world.GetResources().Root(), Arena);
             !navigation->LoadFile(file, error)) {
    engine::log::Error("ArenaInstaller: navmesh {}: {}", file.string(), error);
  }
  navigation->Attach(world);
  GetContainer().BindInstance(navigation);
}

}  // namespace game
