#pragma once
// CameraComponent (template name "Camera"): the view the scene is drawn from. It looks along its object's
// forward axis; the main camera (Main true, first found) is the one rendered.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/Camera.h"

namespace engine {

class World;

class CameraComponent : public Component {
 public:
  float fieldOfView = 60.0f;
  float nearPlane = 0.1f;
  float farPlane = 500.0f;
  bool main = true;
  Color clearColor{0.12f, 0.14f, 0.18f, 1.0f};

  static void Fields(FieldVisitor& f, CameraComponent& c) {
    f("FieldOfView", c.fieldOfView);
    f("Near", c.nearPlane);
    f("Far", c.farPlane);
    f("Main", c.main);
    f("ClearColor", c.clearColor);
  }

  // The camera as the renderer uses it, from the object's current world pose.
  Camera View() const;
  // The first active main camera of the open scenes, or null.
  static CameraComponent* Main(World& world);
};

}  // namespace engine
