/*
 * Turns a vertex and index list into a Bullet shape with the world scale baked into the points. A
 * static, non-convex collider gets its real triangles; a convex or moving one, or one with no
 * usable triangle, gets the convex hull of its vertices.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/log/Log.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

namespace engine {

namespace {

// Bullet's triangle shape only points at its mesh; this one owns it. The holder base is built first.
struct MeshHolder {
  std::unique_ptr<btTriangleMesh> mesh;
};

class OwnedTriangleMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
 public:
  // The triangle shape builds its tree from the mesh during construction, so the mesh must already
  // sit in the earlier base, which is also destroyed after the shape.
  explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> triangles)
      : MeshHolder{std::move(triangles)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

btVector3 Scaled(Vec3 v, Vec3 scale) {
  return {v.x * scale.x, v.y * scale.y, v.z * scale.z};
}

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 worldScale) const {
  const bool wantTriangles = !convex && GetKind() == Kind::Static;
  if (!convex && !wantTriangles) {
    log::Warning("MeshCollider: {} moves, so its triangle mesh collides as its convex hull",
                 GetGameObject().Name());
  }
  // Leftover indices are ignored: 7 indices make 2 triangles.
  const std::size_t triangles = indices.size() / 3;
  if (wantTriangles && triangles > 0) {
    auto mesh = std::make_unique<btTriangleMesh>();
    for (std::size_t t = 0; t < triangles; ++t) {
      btVector3 corner[3];
      bool valid = true;
      for (int k = 0; k < 3; ++k) {
        const int index = indices[t * 3 + static_cast<std::size_t>(k)];
        // One bad index drops the whole triangle; the count comparison after the loop notices it
        // and warns once.
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
          valid = false;
          break;
        }
        corner[k] = Scaled(vertices[static_cast<std::size_t>(index)], worldScale);
      }
      if (valid) mesh->addTriangle(corner[0], corner[1], corner[2]);
    }
    if (mesh->getNumTriangles() < static_cast<int>(triangles)) {
      log::Warning("MeshCollider: {} has indices outside its vertex list; those triangles are left out",
                   GetGameObject().Name());
    }
    if (mesh->getNumTriangles() > 0) return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
  }
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false puts off the bounds update, so it runs once after the last point instead of for
  // each one.
  for (const Vec3& v : vertices) hull->addPoint(Scaled(v, worldScale), false);
  // An empty vertex list becomes a single point at the origin, so the hull is never without
  // points.
  if (vertices.empty()) hull->addPoint(btVector3(0, 0, 0), false);
  hull->recalcLocalAabb();
  hull->setMargin(0.01f);
  return hull;
}

}  // namespace engine
