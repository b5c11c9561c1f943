/*
 * Registers the engine's physics, navigation and level components, then the three of the match
 * scene, all into the registry passed in.
 */
#include "game/match/MatchComponents.h"

#include "game/match/ArenaInstaller.h"
#include "game/match/ArenaWalker.h"
#include "game/match/TopDownCamera.h"

#include "engine/di/InjectableTypes.h"
#include "engine/level/LevelLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void RegisterMatchComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  engine::PhysicsWorld::RegisterComponents(registry);
  engine::nav::Navigation::RegisterComponents(registry);
  engine::level::LevelLoader::RegisterComponents(registry);
  // The quoted name is what the registry is given, independent of the C++ class name, so renaming
  // the class does not change it.
  RegisterComponent<ArenaInstaller>(registry, "ArenaInstaller");
  RegisterComponent<TopDownCamera>(registry, "TopDownCamera");
  RegisterComponent<ArenaWalker>(registry, "ArenaWalker");
}

}  // namespace game
