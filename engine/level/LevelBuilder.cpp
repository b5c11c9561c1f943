/*
 * Builds a level's scene objects in three passes, one each for solids, volumes and points, and
 * bakes the solids into a single coloured mesh. Drawing and collision are separate: the mesh takes
 * vertices already placed in the level's frame, while colliders get unplaced sizes or corners and
 * take their pose from the object's transform. The description is only read, so it is not changed
 * by a build.
 */
#include "engine/level/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Quat.h"
#include "engine/core/World.h"
#include "engine/level/LevelGeometry.h"
#include "engine/level/LevelMarker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/StaticMeshRenderer.h"

namespace engine::level {

namespace {

std::uint8_t Channel(float v) {
  // Clamping first keeps a colour outside 0..1 from wrapping around in the byte; 0.5 becomes 127.5
  // and rounds to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Place(GameObject& object, Vec3 position, float yaw) {
  // The pose is local to the parent group, so the whole level follows the root's transform.
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalRotation(Quat::AngleAxis(yaw, Vec3::Up()));
}

void AddCollider(GameObject& object, const LevelSolid& solid) {
  if (solid.shape == LevelShape::Box) {
    auto& box = object.AddComponent<BoxCollider>();
    box.layer = solid.layer;
    box.size = solid.size;
    return;
  }
  auto& hull = object.AddComponent<MeshCollider>();
  hull.layer = solid.layer;
  hull.convex = true;
  // Local corners, not world ones: Place has already put the position and yaw on the object, and
  // world corners would apply them twice.
  hull.vertices = LevelGeometry::LocalCorners(solid);
}

std::string NameOr(const std::string& name, const char* fallback, std::size_t index) {
  // The index is the entry's place in the description, so numbers can have gaps: if solid 1 does
  // not collide, unnamed neighbours are Solid0 and Solid2.
  return name.empty() ? std::string(fallback) + std::to_string(index) : name;
}

}  // namespace

std::shared_ptr<const StaticMeshData> LevelBuilder::RenderMesh(const LevelDescription& level) {
  std::vector<std::size_t> order(level.solids.size());
  std::iota(order.begin(), order.end(), 0);
  // The position is the solid's centre, so y = 1 with a height of 4 puts the top at 3. Yaw turns
  // about the vertical and leaves this unchanged.
  auto top = [&](std::size_t i) { return level.solids[i].position.y + level.solids[i].size.y * 0.5f; };
  // Stable, so solids with equal tops keep their file order and the same level gives the same
  // vertex order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return top(a) > top(b); });

  auto mesh = std::make_shared<StaticMeshData>();
  SolidTriangles triangles;
  for (std::size_t i : order) {
    const LevelSolid& solid = level.solids[i];
    // Emptied for each solid because AppendWorld adds to what is there, and leftovers would be
    // written to the mesh again.
    triangles = {};
    LevelGeometry::AppendWorld(solid, triangles);
    const Color colour = level.MaterialColor(solid.material);
    // Indices from AppendWorld count from this solid's first vertex; with 24 vertices already
    // merged, its index 0 has to become 24.
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    for (std::size_t v = 0; v < triangles.positions.size(); ++v) {
      // Sides darken towards the ground, a cheap stand-in for ambient occlusion that also tells heights
      // apart.
      const bool side = std::abs(triangles.normals[v].y) < 0.5f;
      // A height of 0 gives 0.7, 0.5 gives 0.85 and 1 the full colour. Surfaces whose normal is
      // nearer the vertical, such as floors and gentle ramps, stay unshaded, and alpha is never
      // scaled.
      const float shade = side ? 0.7f + 0.3f * triangles.heights[v] : 1.0f;
      mesh->vertices.push_back({triangles.positions[v],
                                triangles.normals[v],
                                {Channel(colour.r * shade), Channel(colour.g * shade),
                                 Channel(colour.b * shade), Channel(colour.a)}});
    }
    for (std::uint32_t index : triangles.indices) mesh->indices.push_back(base + index);
  }
  return mesh;
}

void LevelBuilder::Build(World& world, const LevelDescription& level, GameObject& root) {
  Transform& parent = root.GetTransform();
  // The groups stay inactive while they fill, so each collider is enabled once, with its fields and pose set.
  GameObject& solids = world.CreateObject("Solids", nullptr, &parent);
  solids.SetActive(false);
  // The mesh includes the solids that do not collide; the loop below skips those, so they are
  // drawn but get no object.
  solids.AddComponent<StaticMeshRenderer>().mesh = RenderMesh(level);
  for (std::size_t i = 0; i < level.solids.size(); ++i) {
    const LevelSolid& solid = level.solids[i];
    if (!solid.collide) continue;
    GameObject& object = world.CreateObject(NameOr(solid.name, "Solid", i), nullptr, &solids.GetTransform());
    if (!solid.tag.empty()) object.SetTag(solid.tag);
    Place(object, solid.position, solid.yaw);
    AddCollider(object, solid);
  }

  GameObject& volumes = world.CreateObject("Volumes", nullptr, &parent);
  volumes.SetActive(false);
  for (std::size_t i = 0; i < level.volumes.size(); ++i) {
    const LevelVolume& volume = level.volumes[i];
    GameObject& object =
        world.CreateObject(NameOr(volume.name, "Volume", i), nullptr, &volumes.GetTransform());
    object.SetTag(volume.kind);
    Place(object, volume.position, volume.yaw);
    auto& marker = object.AddComponent<LevelMarker>();
    marker.kind = volume.kind;
    // Tells this marker apart from those made for points, where the field keeps its default.
    marker.volume = true;
    marker.values = volume.values;
    if (volume.shape == LevelShape::Box) {
      auto& box = object.AddComponent<BoxCollider>();
      box.layer = "Trigger";
      box.isTrigger = true;
      box.size = volume.size;
    } else {
      auto& hull = object.AddComponent<MeshCollider>();
      hull.layer = "Trigger";
      hull.isTrigger = true;
      // LocalCorners takes a LevelSolid, so a temporary one carries the shape and size. Its pose
      // stays at the default because the object's transform supplies the real one.
      LevelSolid shape;
      shape.shape = volume.shape;
      shape.size = volume.size;
      hull.vertices = LevelGeometry::LocalCorners(shape);
    }
  }

  GameObject& points = world.CreateObject("Points", nullptr, &parent);
  points.SetActive(false);
  for (std::size_t i = 0; i < level.points.size(); ++i) {
    const LevelPoint& point = level.points[i];
    GameObject& object = world.CreateObject(NameOr(point.name, "Point", i), nullptr, &points.GetTransform());
    object.SetTag(point.kind);
    Place(object, point.position, point.yaw);
    auto& marker = object.AddComponent<LevelMarker>();
    marker.kind = point.kind;
    marker.values = point.values;
  }
  // Activation waits until all three groups are filled, so the volumes and points already exist
  // when the solids become active.
  for (GameObject* group : {&solids, &volumes, &points}) group->SetActive(true);
}

}  // namespace engine::level
