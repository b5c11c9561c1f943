#pragma once
// NavMesh: a loaded navmesh and its point queries. Owns the Detour mesh and one query object; used from
// the main thread only.

#include "engine/core/Vec3.h"
#include "engine/nav/NavMeshSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::nav {

class NavMesh {
 public:
  // nullptr with `error` set when the blob is not a valid navmesh (see NavMeshBlob).
  static std::unique_ptr<NavMesh> Load(std::span<const std::uint8_t> blob, std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The mesh point closest to `position` (straight-line distance), searching the whole mesh; nullopt only
  // for an empty mesh.
  std::optional<Vec3> NearestPoint(Vec3 position) const;
  // The same within `maxDistance` of `position`; nullopt when no mesh point is that close.
  std::optional<Vec3> NearestPoint(Vec3 position, float maxDistance) const;

  // What the mesh was built for (agent size, cell size).
  const NavMeshSettings& Settings() const { return _settings; }
  Vec3 BoundsMin() const { return _boundsMin; }
  Vec3 BoundsMax() const { return _boundsMax; }
  int PolygonCount() const;

  // For the crowd and other Detour users inside engine/nav.
  dtNavMesh& Detour() const { return *_mesh; }
  dtNavMeshQuery& Query() const { return *_query; }
  const dtQueryFilter& Filter() const { return *_filter; }
  // The nearest polygon and point inside the box `halfExtents` around `position`; false when none.
  bool Nearest(Vec3 position, Vec3 halfExtents, std::uint32_t& polygon, Vec3& point) const;
  // The nearest polygon and point on the whole mesh; false only for an empty mesh.
  bool NearestAnywhere(Vec3 position, std::uint32_t& polygon, Vec3& point) const;
  // Half extents of a box around `position` that covers the whole mesh.
  Vec3 WholeMeshExtents(Vec3 position) const;

 private:
  NavMesh();

  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> _mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
  std::unique_ptr<dtQueryFilter> _filter;
  NavMeshSettings _settings;
  Vec3 _boundsMin;
  Vec3 _boundsMax;
};

}  // namespace engine::nav
