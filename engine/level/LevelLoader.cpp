/*
 * Loads a level when its component is created: the name is checked, the JSON text read and parsed,
 * and the result built under this object. Each failure handled here is logged and leaves the
 * description null.
 */
#include "engine/level/LevelLoader.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelMarker.h"
#include "engine/log/Log.h"

namespace engine::level {

void LevelLoader::RegisterComponents(ComponentRegistry& registry) {
  registry.Register<LevelLoader>("LevelLoader");
  registry.Register<LevelMarker>("LevelMarker");
}

void LevelLoader::OnCreated() {
  // A description that is already held means the level was built, so a repeated call does not
  // build it twice.
  if (_description) return;
  // Checked before the name becomes part of a path.
  if (!LevelDescription::ValidName(level)) {
    log::Error("LevelLoader: \"{}\" is not a level name (letters, digits, '_' and '-')", level);
    return;
  }
  std::optional<std::string> text = GetWorld().GetResources().LoadText("arenas/" + level + ".json");
  if (!text) {
    log::Error("LevelLoader: arenas/{}.json not found", level);
    return;
  }
  try {
    _description = std::make_shared<const LevelDescription>(LevelDescription::FromText(*text));
  } catch (const std::runtime_error& e) {
    log::Error("LevelLoader: arenas/{}.json: {}", level, e.what());
    return;
  }
  LevelBuilder::Build(GetWorld(), *_description, GetGameObject());
}

}  // namespace engine::level
