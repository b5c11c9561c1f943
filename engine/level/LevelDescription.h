#pragma once
// LevelDescription: an arena as data: static solids (boxes, ramps, cylinders) with their materials, trigger
// volumes and marked points, each with a kind the game looks for. The same description feeds the renderer,
// the physics world and the navmesh build (see LevelGeometry and LevelBuilder).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace engine::level {

// Box: `size` is the full extents. Ramp: a wedge of `size` (width x, height y, length z) rising along +z
// before the yaw, from its bottom at the low end to its top at the high end. Cylinder: upright, diameter
// size.x, height size.y.
enum class LevelShape { Box, Ramp, Cylinder };

std::optional<LevelShape> LevelShapeFromName(std::string_view name);
std::string_view LevelShapeName(LevelShape shape);

struct LevelSolid {
  std::string name;
  std::string tag;  // what it is to the game ("Floor", "Wall", "Cover", "Ramp", "Ledge", ...)
  LevelShape shape = LevelShape::Box;
  Vec3 position;  // centre of the bounding box
  Vec3 size = Vec3::One();
  float yaw = 0.0f;  // degrees about the vertical axis
  std::string material;
  std::string layer = "Default";  // physics layer
  bool collide = true;            // false: drawn only (markings, decals)
  bool navigable = true;          // part of the navmesh input (only when it collides)
};

struct LevelVolume {
  std::string name;
  std::string kind;  // "SafeZone", "Water", "SpeedZone", "Teleport", "JumpingPlatform", "AbilitySwitch", ...
  LevelShape shape = LevelShape::Box;  // Box or Cylinder
  Vec3 position;
  Vec3 size = Vec3::One();
  float yaw = 0.0f;
  nlohmann::json values = nlohmann::json::object();  // the kind's settings, read by the game
};

struct LevelPoint {
  std::string name;
  std::string kind;  // "SpawnTeamA", "SpawnTeamB", "ItemPoint", "BotSpawn", "TeleportTarget", ...
  Vec3 position;     // on the surface the point stands on
  float yaw = 0.0f;
  nlohmann::json values = nlohmann::json::object();
};

class LevelDescription {
 public:
  std::string name;
  std::map<std::string, Color, std::less<>> materials;
  std::vector<LevelSolid> solids;
  std::vector<LevelVolume> volumes;
  std::vector<LevelPoint> points;

  // A level name is a plain file stem (letters, digits, '_' and '-'), so it can never lead outside
  // content/arenas/.
  static bool ValidName(std::string_view name);
  // Where a level's description and its built navmesh live under the content root (call with a valid name).
  static std::filesystem::path DescriptionFile(const std::filesystem::path& contentRoot,
                                               std::string_view name);
  static std::filesystem::path NavMeshFile(const std::filesystem::path& contentRoot, std::string_view name);

  // Parses the JSON form (content/arenas/*.json). Throws std::runtime_error naming the offending entry.
  static LevelDescription FromJson(const nlohmann::json& document);
  // The same from text (JSON with // comments allowed).
  static LevelDescription FromText(std::string_view text);

  // The material's colour; magenta for an unknown name, so a typo shows.
  Color MaterialColor(std::string_view material) const;
  std::vector<const LevelPoint*> PointsOfKind(std::string_view kind) const;
  std::vector<const LevelVolume*> VolumesOfKind(std::string_view kind) const;
  std::vector<const LevelSolid*> SolidsWithTag(std::string_view tag) const;
};

}  // namespace engine::level
