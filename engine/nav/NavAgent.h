#pragma once
// NavAgent: moves its object along the navmesh towards a destination, avoiding other agents. Enabling it
// places the object on the nearest mesh point; disabling it drops the path. Stop and Resume keep the
// destination. Speed, acceleration, radius and the rest are template fields.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec3.h"
#include "engine/nav/NavCrowd.h"

namespace engine::nav {

class Navigation;

class NavAgent : public Component {
 public:
  static void Fields(FieldVisitor& f, NavAgent& c);
  void Construct(Navigation& navigation) { _navigation = &navigation; }

  // False while the agent is not on a mesh (disabled, inactive, or no mesh loaded).
  bool SetDestination(Vec3 destination);
  Vec3 Destination() const;
  // Brakes at once and holds position; the destination and path stay.
  void Stop();
  // Walks on towards the kept destination.
  void Resume();
  bool IsStopped() const { return _stopped; }
  bool PathPending() const;
  bool HasPath() const;
  // Along the path to its end; 0 without a path.
  float RemainingDistance() const;
  Vec3 Velocity() const;
  bool IsOnNavMesh() const;

  // Turns the object to face where it walks (at AngularSpeed); off lets the game aim it.
  bool UpdateRotation() const { return _updateRotation; }
  void SetUpdateRotation(bool on) { _updateRotation = on; }

  float Speed() const { return _params.speed; }
  void SetSpeed(float speed);
  float Acceleration() const { return _params.acceleration; }
  void SetAcceleration(float acceleration);
  float Radius() const { return _params.radius; }
  void SetRadius(float radius);
  float Height() const { return _params.height; }
  void SetHeight(float height);
  float StoppingDistance() const { return _params.stoppingDistance; }
  void SetStoppingDistance(float distance);
  float AngularSpeed() const { return _angularSpeed; }  // degrees per second
  void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class Navigation;

  // Navigation's side.
  void Join(NavCrowd& crowd);
  void Leave();
  void Follow(float dt);
  bool Joined() const { return _crowd && _id >= 0; }
  void PushParams();

  Navigation* _navigation = nullptr;
  NavCrowd* _crowd = nullptr;
  int _id = -1;
  NavAgentParams _params;
  float _angularSpeed = 120.0f;
  bool _updateRotation = true;
  bool _stopped = false;
  bool _warned = false;
};

}  // namespace engine::nav
