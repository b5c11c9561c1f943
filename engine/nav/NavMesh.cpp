#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshBlob.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::nav {

namespace {

// Enough search nodes for paths across an arena-sized single tile.
constexpr int kQueryNodes = 4096;

// Visits every polygon in the search box and keeps the one whose closest point is nearest in a straight
// line (Detour's own nearest search prefers a polygon below the point, which is not what callers mean).
class NearestQuery : public dtPolyQuery {
 public:
  NearestQuery(const dtNavMeshQuery& query, const float* center) : _query(query), _center(center) {}
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(_query.closestPointOnPoly(refs[i], _center, closest, nullptr))) continue;
      float dx = closest[0] - _center[0], dy = closest[1] - _center[1], dz = closest[2] - _center[2];
      float d = dx * dx + dy * dy + dz * dz;
      if (d < bestDistance) {
        bestDistance = d;
        best = refs[i];
        std::memcpy(bestPoint, closest, sizeof(bestPoint));
      }
    }
  }

  dtPolyRef best = 0;
  float bestPoint[3] = {0, 0, 0};
  float bestDistance = std::numeric_limits<float>::max();

 private:
  const dtNavMeshQuery& _query;
  const float* _center;
};

}  // namespace

void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const {
  dtFreeNavMeshQuery(query);
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Load(std::span<const std::uint8_t> blob, std::string& error) {
  NavMeshBlob::Contents contents;
  if (!NavMeshBlob::Read(blob, contents, error)) return nullptr;
  // Detour keeps and frees the tile itself, and reads it in place, so it gets its own aligned copy.
  auto* data =
      static_cast<unsigned char*>(dtAlloc(std::max<std::size_t>(contents.tile.size(), 1), DT_ALLOC_PERM));
  if (!data) {
    error = "out of memory for the navmesh";
    return nullptr;
  }
  std::unique_ptr<unsigned char, decltype(&dtFree)> tile(data, &dtFree);
  if (!contents.tile.empty()) std::memcpy(data, contents.tile.data(), contents.tile.size());
  if (!NavMeshBlob::CheckTile(data, contents.tile.size(), error)) return nullptr;

  std::unique_ptr<NavMesh> mesh(new NavMesh());
  mesh->_mesh.reset(dtAllocNavMesh());
  mesh->_query.reset(dtAllocNavMeshQuery());
  if (!mesh->_mesh || !mesh->_query) {
    error = "out of memory for the navmesh";
    return nullptr;
  }
  if (dtStatusFailed(mesh->_mesh->init(data, static_cast<int>(contents.tile.size()), DT_TILE_FREE_DATA))) {
    error = "Detour could not load the navmesh tile";
    return nullptr;
  }
  tile.release();  // owned by the Detour mesh from here on
  if (dtStatusFailed(mesh->_query->init(mesh->_mesh.get(), kQueryNodes))) {
    error = "Detour could not create a navmesh query";
    return nullptr;
  }
  mesh->_filter = std::make_unique<dtQueryFilter>();
  mesh->_settings = contents.settings;
  const dtMeshHeader* header = static_cast<const dtNavMesh&>(*mesh->_mesh).getTile(0)->header;
  mesh->_boundsMin = {header->bmin[0], header->bmin[1], header->bmin[2]};
  mesh->_boundsMax = {header->bmax[0], header->bmax[1], header->bmax[2]};
  return mesh;
}

int NavMesh::PolygonCount() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*_mesh).getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

Vec3 NavMesh::WholeMeshExtents(Vec3 p) const {
  // A little margin so that points exactly on the bounds are still inside the box.
  auto reach = [](float v, float lo, float hi) {
    return std::max(std::abs(v - lo), std::abs(v - hi)) + 1.0f;
  };
  return {reach(p.x, _boundsMin.x, _boundsMax.x), reach(p.y, _boundsMin.y, _boundsMax.y),
          reach(p.z, _boundsMin.z, _boundsMax.z)};
}

bool NavMesh::Nearest(Vec3 position, Vec3 halfExtents, std::uint32_t& polygon, Vec3& point) const {
  const float center[3] = {position.x, position.y, position.z};
  const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  NearestQuery nearest(*_query, center);
  if (dtStatusFailed(_query->queryPolygons(center, extents, _filter.get(), &nearest)) || !nearest.best)
    return false;
  polygon = nearest.best;
  point = {nearest.bestPoint[0], nearest.bestPoint[1], nearest.bestPoint[2]};
  return true;
}

bool NavMesh::NearestAnywhere(Vec3 position, std::uint32_t& polygon, Vec3& point) const {
  // Most points (destinations, spawns) lie on or next to the mesh: a small box finds them without
  // visiting every polygon. A hit no farther than the box's half size is the nearest overall, since
  // everything outside the box is farther than that.
  constexpr float kNear = 2.0f;
  if (Nearest(position, {kNear, kNear, kNear}, polygon, point) && Vec3::Distance(point, position) <= kNear) {
    return true;
  }
  return Nearest(position, WholeMeshExtents(position), polygon, point);
}

std::optional<Vec3> NavMesh::NearestPoint(Vec3 position) const {
  std::uint32_t polygon = 0;
  Vec3 point;
  if (!NearestAnywhere(position, polygon, point)) return std::nullopt;
  return point;
}

std::optional<Vec3> NavMesh::NearestPoint(Vec3 position, float maxDistance) const {
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  std::uint32_t polygon = 0;
  Vec3 point;
  Vec3 whole = WholeMeshExtents(position);
  Vec3 box(std::min(maxDistance, whole.x), std::min(maxDistance, whole.y), std::min(maxDistance, whole.z));
  if (!Nearest(position, box, polygon, point)) return std::nullopt;
  if (Vec3::Distance(point, position) > maxDistance) return std::nullopt;
  return point;
}

}  // namespace engine::nav
