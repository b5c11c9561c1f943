/*
 * Ties a game object to an agent slot in a NavCrowd. Enabling and disabling register and
 * unregister the component, Join obtains the slot, and Follow copies the simulated position and
 * heading back to the transform. The settings and the stop flag are kept here as well as in the
 * crowd, so they outlive a slot and are handed over by the next Join. Without a slot, reads that
 * need the crowd give false, zero or a default vector.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quat.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/nav/Navigation.h"

#include <cmath>

namespace engine::nav {

void NavAgent::Fields(FieldVisitor& f, NavAgent& c) {
  f("Speed", c._params.speed);
  f("AngularSpeed", c._angularSpeed);
  f("Acceleration", c._params.acceleration);
  f("StoppingDistance", c._params.stoppingDistance);
  f("Radius", c._params.radius);
  f("Height", c._params.height);
  f("UpdateRotation", c._updateRotation);
}

void NavAgent::OnEnabled() {
  if (!_navigation) {
    // The flag is shared with Join, so once either problem has been logged neither is logged
    // again.
    if (!_warned) log::Warning("NavAgent: {} has no Navigation to walk on", GetGameObject().Name());
    _warned = true;
    return;
  }
  _navigation->Register(*this);
}

void NavAgent::OnDisabled() {
  if (_navigation) _navigation->Unregister(*this);
}

void NavAgent::Join(NavCrowd& crowd) {
  // Gives up any earlier slot first, so joining again leaves no second agent behind in the old
  // crowd.
  Leave();
  int id = crowd.Add(GetTransform().Position(), _params);
  if (id < 0) {
    if (!_warned) log::Warning("NavAgent: {} could not be placed on the navmesh", GetGameObject().Name());
    _warned = true;
    return;
  }
  _crowd = &crowd;
  _id = id;
  // A new slot starts unstopped, so a Stop made before joining has to be passed on here.
  _crowd->SetStopped(_id, _stopped);
  GetTransform().SetPosition(_crowd->Position(_id));
}

void NavAgent::Leave() {
  if (_crowd) _crowd->Remove(_id);
  _crowd = nullptr;
  _id = -1;
}

void NavAgent::Follow(float dt) {
  if (!Joined()) return;
  Transform& transform = GetTransform();
  transform.SetPosition(_crowd->Position(_id));
  if (!_updateRotation || _stopped) return;
  Vec3 velocity = _crowd->Velocity(_id);
  // Only the horizontal heading counts, which keeps the object upright on slopes.
  velocity.y = 0.0f;
  // Below a walking pace the direction is noise from avoidance and braking.
  if (velocity.SqrLength() < 0.01f) return;
  Quat target = Quat::LookRotation(velocity.Normalized());
  // The turn is capped by time: at 120 degrees per second and a dt of 0.05 it is at most 6
  // degrees.
  transform.SetRotation(Quat::RotateTowards(transform.Rotation(), target, _angularSpeed * dt));
}

bool NavAgent::SetDestination(Vec3 destination) {
  return Joined() && _crowd->SetDestination(_id, destination);
}
Vec3 NavAgent::Destination() const {
  return Joined() ? _crowd->Destination(_id) : Vec3{};
}

void NavAgent::Stop() {
  _stopped = true;
  if (Joined()) _crowd->SetStopped(_id, true);
}

void NavAgent::Resume() {
  _stopped = false;
  if (Joined()) _crowd->SetStopped(_id, false);
}

bool NavAgent::PathPending() const {
  return Joined() && _crowd->PathPending(_id);
}
bool NavAgent::HasPath() const {
  return Joined() && _crowd->HasPath(_id);
}
float NavAgent::RemainingDistance() const {
  return Joined() ? _crowd->RemainingDistance(_id) : 0.0f;
}
Vec3 NavAgent::Velocity() const {
  return Joined() ? _crowd->Velocity(_id) : Vec3{};
}
bool NavAgent::IsOnNavMesh() const {
  return Joined();
}

// The setters store into _params before calling this, so a change made without a slot still
// reaches the crowd through Join.
void NavAgent::PushParams() {
  if (Joined()) _crowd->SetParams(_id, _params);
}

void NavAgent::SetSpeed(float speed) {
  _params.speed = speed;
  PushParams();
}
void NavAgent::SetAcceleration(float acceleration) {
  _params.acceleration = acceleration;
  PushParams();
}
void NavAgent::SetRadius(float radius) {
  _params.radius = radius;
  PushParams();
}
void NavAgent::SetHeight(float height) {
  _params.height = height;
  PushParams();
}
void NavAgent::SetStoppingDistance(float distance) {
  _params.stoppingDistance = distance;
  PushParams();
}

}  // namespace engine::nav
