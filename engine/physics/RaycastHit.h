#pragma once
// RaycastHit: the nearest collider a ray cast found.

#include "engine/core/Vec3.h"

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;  // of the surface, facing the ray's origin
  float distance = 0.0f;

  GameObject& GetGameObject() const;
};

}  // namespace engine
