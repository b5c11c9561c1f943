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
  std::string error;
  const auto file = engine::level::LevelDescription::NavMeshFile(world.GetResources().Root(), Arena);
  // Without a navmesh the match still runs; agents wait for one, nearest-point queries answer none.
  if (!navigation->LoadFile(file, error))
    engine::log::Error("ArenaInstaller: navmesh {}: {}", file.string(), error);
  navigation->Attach(world);
  GetContainer().BindInstance(navigation);
}

}  // namespace game
