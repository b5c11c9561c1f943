/*
 * Runs the Recast pipeline from triangles to polygons in one call, each stage consuming the one
 * before, then lets Detour flatten the mesh and NavMeshBlob::Pack wrap it. Settings and geometry
 * are checked before Recast sees them. Each failure leaves through one lambda that sets the reason
 * and empties the blob. The intermediate Recast objects belong to unique_ptrs, so an early return
 * frees them too.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "engine/nav/NavMeshBlob.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>

namespace engine::nav {

namespace {

// Recast reports failures through its context; keep the first error line for the build result.
class BuildContext : public rcContext {
 public:
  // Logging must stay enabled, or doLog is not called and FirstError stays empty; the timers are
  // of no use here.
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& FirstError() const { return _error; }

 protected:
  // The text is copied because msg is only good during the call. Later errors are often
  // consequences of the first, so they are dropped.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && _error.empty()) _error.assign(msg, static_cast<std::size_t>(len));
  }

 private:
  std::string _error;
};

// The free function is part of the type, so the deleter holds no data. unique_ptr does not call it
// for null, so a failed allocation needs no special case.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailMesh = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Polygons carry one flag that the default query filter accepts; the default flags (0) exclude everything.
constexpr unsigned short kWalkableFlag = 1;

// Returns the reason, or an empty string when the settings can be used. The negated comparisons
// reject NaN along with negative values.
std::string CheckSettings(const NavMeshSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and cell height must be positive";
  if (!positive(s.agentHeight) || !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f))
    return "agent height must be positive, radius and climb not negative";
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
    return "agent max slope must be in [0, 90) degrees";
  // Detour's polygons hold a fixed array of DT_VERTS_PER_POLYGON vertices, so a larger polygon
  // could not be stored.
  if (s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON)
    return fmt::format("max vertices per polygon must be 3 to {}", DT_VERTS_PER_POLYGON);
  return {};
}

}  // namespace

NavBuildResult NavMeshBuilder::Build(const NavGeometry& geometry, const NavMeshSettings& s) {
  NavBuildResult result;
  // NavBuildResult::Ok looks only at the blob, so clearing it is what marks the build as failed.
  auto fail = [&](std::string why) {
    result.error = std::move(why);
    result.blob.clear();
    return result;
  };
  if (std::string bad = CheckSettings(s); !bad.empty()) return fail("bad settings: " + bad);
  if (geometry.Empty()) return fail("no triangles to build from");
  const int vertexCount = static_cast<int>(geometry.VertexCount());
  const int triangleCount = static_cast<int>(geometry.TriangleCount());
  // Recast looks up vertices by these indices without checking them.
  for (int index : geometry.Indices()) {
    if (index < 0 || index >= vertexCount) return fail(fmt::format("triangle index {} out of range", index));
  }
  // A NaN or infinite coordinate would spoil the bounds and the grid size computed from them.
  for (float v : geometry.Vertices()) {
    if (!std::isfinite(v)) return fail("a vertex coordinate is not finite");
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes against the agent: height and radius up, climb down. A radius of 0.5 with 0.2
  // cells is 2.5 and becomes 3 cells, so walls are kept 0.6 away rather than 0.4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // World units become cells here: 12 with 0.2 cells gives 60.
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square while Recast wants its area, so 8 becomes 64 cells and
  // 20 becomes 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = s.maxVertsPerPoly;
  // Recast accepts 0 (no sampling) or at least 0.9 cells, so smaller values switch sampling off.
  // Otherwise cells become world units: 6 with 0.2 cells gives 1.2.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  const float* verts = geometry.Vertices().data();
  const int* tris = geometry.Indices().data();
  rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The grid size is rounded to whole cells, so geometry thinner than half a cell, such as a
  // single upright wall, yields 0.
  if (cfg.width <= 0 || cfg.height <= 0) return fail("the geometry has no extent across");
  // One tile holds at most 65535 vertices; a grid this large would also take very long to build.
  if (static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL)
    return fail(fmt::format("the geometry is {}x{} cells; use a larger cell size", cfg.width, cfg.height));

  BuildContext ctx;
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the height field");
  // Marking only raises triangles that are flat enough. The steep ones stay RC_NULL_AREA but are
  // still rasterised, so they act as obstacles.
  std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, tris, triangleCount,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris, areas.data(), triangleCount, *solid,
                            cfg.walkableClimb))
    return fail("rasterising the triangles failed: " + ctx.FirstError());
  // The order matters: this filter makes low steps walkable again, and would undo the ledge
  // filter's work if it ran after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("building the compact height field failed: " + ctx.FirstError());
  // The later stages read only the compact field, so the voxel columns need not be held to the
  // end.
  solid.reset();
  // Erosion comes before the regions so that the finished mesh is where the agent's centre may go.
  // rcBuildRegions in turn needs the distance field. Its border size is 0 because a single tile
  // has no neighbours.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius failed");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field failed");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("building regions failed: " + ctx.FirstError());

  Contours contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return fail("building contours failed: " + ctx.FirstError());
  // Recast does not treat an empty contour set as an error, so it is caught here.
  if (contours->nconts == 0) return fail("no walkable surface is left for this agent");
  PolyMesh mesh(rcAllocPolyMesh());
  if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
    return fail("building polygons failed: " + ctx.FirstError());
  DetailMesh detail(rcAllocPolyMeshDetail());
  // The heights are sampled from the compact field, so chf must live until this call.
  if (!detail ||
      !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return fail("building the height detail failed: " + ctx.FirstError());
  if (mesh->npolys == 0) return fail("no walkable surface is left for this agent");
  // Vertex indices are 16 bits wide and 0xffff is reserved as the empty marker.
  if (mesh->nverts >= 0xffff) return fail("too many vertices for one navmesh tile; use a larger cell size");
  for (int i = 0; i < mesh->npolys; ++i) {
    if (mesh->areas[i] == RC_WALKABLE_AREA) mesh->flags[i] = kWalkableFlag;
  }

  dtNavMeshCreateParams params{};
  // The params only borrow these arrays, so mesh and detail must outlive dtCreateNavMeshData.
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in world units, unlike the voxel counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour refused the polygon mesh");
  // Detour allocated the buffer, so it must go back through dtFree. Pack copies the bytes, so
  // releasing it on return does not affect the blob.
  std::unique_ptr<unsigned char, decltype(&dtFree)> owned(data, &dtFree);
  result.blob = NavMeshBlob::Pack({owned.get(), static_cast<std::size_t>(size)}, s);
  result.polygonCount = mesh->npolys;
  return result;
}

}  // namespace engine::nav
