#pragma once
// LevelMarker: names what a level object is to the game: a volume ("SafeZone", "Teleport", ...) or a point
// ("SpawnTeamA", "ItemPoint", ...), with the settings the level file gave it. Volumes carry a trigger
// collider beside it; points are bare transforms.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace engine::level {

class LevelMarker : public Component {
 public:
  std::string kind;
  bool volume = false;
  nlohmann::json values = nlohmann::json::object();

  // A setting by name, or the fallback when it is missing or of another kind.
  float Number(std::string_view key, float fallback = 0.0f) const;
  bool Flag(std::string_view key, bool fallback = false) const;
  std::string Text(std::string_view key, std::string fallback = {}) const;
  Vec3 Vector(std::string_view key, Vec3 fallback = {}) const;
};

}  // namespace engine::level
