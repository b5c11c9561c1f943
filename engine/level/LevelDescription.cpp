/*
 * Reads an arena from JSON text into a LevelDescription and answers simple lookups on the result.
 * FromText parses and hands over to FromJson, which reads the materials first and then the solids,
 * volumes and points through EachEntry. The small readers at the top each check one value and
 * throw std::runtime_error, and EachEntry adds which entry was at fault. The first error ends the
 * load, so a caller gets a complete level or an exception.
 */
#include "engine/level/LevelDescription.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace engine::level {

namespace {

using nlohmann::json;

float Number(const json& j, std::string_view what) {
  if (!j.is_number()) throw std::runtime_error(fmt::format("{} must be a number", what));
  const float v = j.get<float>();
  // Checked after narrowing to float, so a value such as 1e39, finite as a double but too large
  // for a float, is refused as well.
  if (!std::isfinite(v)) throw std::runtime_error(fmt::format("{} must be finite", what));
  return v;
}

Vec3 Vector(const json& j, std::string_view what) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error(fmt::format("{} must be [x, y, z]", what));
  // The components share the vector's label, so an error names the field but not the axis.
  return {Number(j[0], what), Number(j[1], what), Number(j[2], what)};
}

std::string Text(const json& entry, const char* key, std::string fallback) {
  auto it = entry.find(key);
  // Only a missing key gives the fallback. A key that is present with another type, null included,
  // throws instead of being quietly replaced.
  if (it == entry.end()) return fallback;
  if (!it->is_string()) throw std::runtime_error(fmt::format("\"{}\" must be a string", key));
  return it->get<std::string>();
}

bool Flag(const json& entry, const char* key, bool fallback) {
  auto it = entry.find(key);
  if (it == entry.end()) return fallback;
  if (!it->is_boolean()) throw std::runtime_error(fmt::format("\"{}\" must be true or false", key));
  return it->get<bool>();
}

LevelShape Shape(const json& entry, LevelShape fallback) {
  // The fallback goes through its name and back, so LevelShapeName and LevelShapeFromName must
  // agree on every shape.
  const std::string name = Text(entry, "shape", std::string(LevelShapeName(fallback)));
  auto shape = LevelShapeFromName(name);
  if (!shape) throw std::runtime_error(fmt::format("unknown shape \"{}\" (Box, Ramp or Cylinder)", name));
  return *shape;
}

// Sizes must be positive: a flat or inverted solid would give degenerate triangles and shapes.
Vec3 Size(const json& entry) {
  auto it = entry.find("size");
  // Size and position have no sensible default, so leaving them out is an error, unlike yaw, which
  // falls back to 0.
  if (it == entry.end()) throw std::runtime_error("\"size\" is missing");
  Vec3 size = Vector(*it, "\"size\"");
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) throw std::runtime_error("\"size\" must be positive");
  return size;
}

Vec3 Position(const json& entry) {
  auto it = entry.find("position");
  if (it == entry.end()) throw std::runtime_error("\"position\" is missing");
  return Vector(*it, "\"position\"");
}

float Yaw(const json& entry) {
  auto it = entry.find("yaw");
  return it == entry.end() ? 0.0f : Number(*it, "\"yaw\"");
}

json Values(const json& entry) {
  auto it = entry.find("values");
  if (it == entry.end()) return json::object();
  // Only the outer type is checked; what the object holds is left to whoever reads the values.
  if (!it->is_object()) throw std::runtime_error("\"values\" must be an object");
  return *it;
}

const json& Array(const json& document, const char* key) {
  // Static because the function returns a reference: a local empty array would be gone by the time
  // EachEntry loops over it.
  static const json empty = json::array();
  auto it = document.find(key);
  if (it == document.end()) return empty;
  if (!it->is_array()) throw std::runtime_error(fmt::format("\"{}\" must be an array", key));
  return *it;
}

// Runs `read` on each entry, prefixing errors with where they happened.
template <class Read>
void EachEntry(const json& document, const char* key, Read read) {
  const json& list = Array(document, key);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    std::string label = fmt::format("{}[{}]", key, i);
    // The name is added only when it is a string. This runs outside the try below, so a failed
    // conversion here would escape without a label.
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      label += fmt::format(" \"{}\"", entry["name"].get<std::string>());
    if (!entry.is_object()) throw std::runtime_error(label + ": must be an object");
    // A third solid named Crate without a size is reported as: solids[2] "Crate": "size" is
    // missing.
    try {
      read(entry);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(label + ": " + e.what());
    } catch (const json::exception& e) {
      // The library's exceptions do not derive from std::runtime_error, so they need this second
      // handler to leave with the same type and label.
      throw std::runtime_error(label + ": " + e.what());
    }
  }
}

Color ReadColor(const json& j, std::string_view what) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw std::runtime_error(fmt::format("{} must be [r, g, b] or [r, g, b, a]", what));
  // Alpha defaults to opaque. Components are not limited to 0..1 here; LevelBuilder clamps them
  // when it packs vertex colours.
  Color c{Number(j[0], what), Number(j[1], what), Number(j[2], what),
          j.size() == 4 ? Number(j[3], what) : 1.0f};
  return c;
}

}  // namespace

std::optional<LevelShape> LevelShapeFromName(std::string_view name) {
  // Names match exactly, case included: "box" gives nullopt, which Shape reports as an unknown
  // shape.
  if (name == "Box") return LevelShape::Box;
  if (name == "Ramp") return LevelShape::Ramp;
  if (name == "Cylinder") return LevelShape::Cylinder;
  return std::nullopt;
}

std::string_view LevelShapeName(LevelShape shape) {
  switch (shape) {
    case LevelShape::Box:
      return "Box";
    case LevelShape::Ramp:
      return "Ramp";
    case LevelShape::Cylinder:
      return "Cylinder";
  }
  // Reached only by a value outside the enum, since the switch returns for each shape.
  return "Box";
}

LevelDescription LevelDescription::FromJson(const json& document) {
  if (!document.is_object()) throw std::runtime_error("an arena must be a JSON object");
  LevelDescription level;
  level.name = Text(document, "name", "");
  // Materials come before the solids because each solid's material is checked against this map.
  // The section may be left out, but then there are no names for solids to refer to.
  if (auto it = document.find("materials"); it != document.end()) {
    if (!it->is_object()) throw std::runtime_error("\"materials\" must be an object of colours");
    for (const auto& [name, colour] : it->items())
      level.materials[name] = ReadColor(colour, fmt::format("material \"{}\"", name));
  }
  EachEntry(document, "solids", [&](const json& entry) {
    LevelSolid solid;
    solid.name = Text(entry, "name", "");
    solid.tag = Text(entry, "tag", "");
    solid.shape = Shape(entry, LevelShape::Box);
    solid.position = Position(entry);
    solid.size = Size(entry);
    solid.yaw = Yaw(entry);
    solid.material = Text(entry, "material", "");
    // Checking here means a misspelt material stops the load, rather than showing up later as
    // MaterialColor's fallback colour.
    if (!level.materials.contains(solid.material))
      throw std::runtime_error(fmt::format("unknown material \"{}\"", solid.material));
    solid.layer = Text(entry, "layer", "Default");
    solid.collide = Flag(entry, "collide", true);
    solid.navigable = Flag(entry, "navigable", true);
    // Added only after every field has been read, so the list never holds a half-filled solid.
    level.solids.push_back(std::move(solid));
  });
  EachEntry(document, "volumes", [&](const json& entry) {
    LevelVolume volume;
    volume.name = Text(entry, "name", "");
    volume.kind = Text(entry, "kind", "");
    // A missing kind and an empty one are treated alike. The kind is what VolumesOfKind searches
    // by and what LevelBuilder uses as the object's tag.
    if (volume.kind.empty()) throw std::runtime_error("\"kind\" is missing");
    volume.shape = Shape(entry, LevelShape::Box);
    // Shape accepts all three names, so ramps have to be turned away separately for volumes.
    if (volume.shape == LevelShape::Ramp) throw std::runtime_error("a volume is a Box or a Cylinder");
    volume.position = Position(entry);
    volume.size = Size(entry);
    volume.yaw = Yaw(entry);
    volume.values = Values(entry);
    level.volumes.push_back(std::move(volume));
  });
  EachEntry(document, "points", [&](const json& entry) {
    LevelPoint point;
    point.name = Text(entry, "name", "");
    point.kind = Text(entry, "kind", "");
    if (point.kind.empty()) throw std::runtime_error("\"kind\" is missing");
    point.position = Position(entry);
    point.yaw = Yaw(entry);
    point.values = Values(entry);
    level.points.push_back(std::move(point));
  });
  return level;
}

LevelDescription LevelDescription::FromText(std::string_view text) {
  json document;
  try {
    document = json::parse(text, nullptr, true, true);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("not valid JSON: ") + e.what());
  }
  // Outside the try, so a well-formed file with bad content is not reported as invalid JSON.
  return FromJson(document);
}

bool LevelDescription::ValidName(std::string_view name) {
  // The limit counts bytes; a name of 64 characters passes and one of 65 does not.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    // Dots and slashes are excluded, so an accepted name stays a single file name inside the
    // arenas folder once the paths below are built. The ranges are spelled out so that the result
    // does not depend on the locale.
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

// Only joins the parts: it neither runs ValidName nor looks at whether the file exists.
std::filesystem::path LevelDescription::DescriptionFile(const std::filesystem::path& contentRoot,
                                                        std::string_view name) {
  return contentRoot / "arenas" / (std::string(name) + ".json");
}

std::filesystem::path LevelDescription::NavMeshFile(const std::filesystem::path& contentRoot,
                                                    std::string_view name) {
  return contentRoot / "arenas" / (std::string(name) + ".navmesh");
}

Color LevelDescription::MaterialColor(std::string_view material) const {
  auto it = materials.find(material);
  // Solids from FromJson always find their material; the magenta is for descriptions filled in
  // another way and for names asked about directly.
  return it == materials.end() ? Color{1, 0, 1, 1} : it->second;
}

// The pointers refer into this description's own list, in file order. They dangle once the
// description is destroyed or the list reallocates, so keep it alive and unchanged while using
// them. No match gives an empty result.
std::vector<const LevelPoint*> LevelDescription::PointsOfKind(std::string_view kind) const {
  std::vector<const LevelPoint*> found;
  for (const LevelPoint& p : points) {
    if (p.kind == kind) found.push_back(&p);
  }
  return found;
}

std::vector<const LevelVolume*> LevelDescription::VolumesOfKind(std::string_view kind) const {
  std::vector<const LevelVolume*> found;
  for (const LevelVolume& v : volumes) {
    if (v.kind == kind) found.push_back(&v);
  }
  return found;
}

std::vector<const LevelSolid*> LevelDescription::SolidsWithTag(std::string_view tag) const {
  std::vector<const LevelSolid*> found;
  for (const LevelSolid& s : solids) {
    // Untagged solids store an empty tag, so searching for an empty tag returns all of them.
    if (s.tag == tag) found.push_back(&s);
  }
  return found;
}

}  // namespace engine::level
