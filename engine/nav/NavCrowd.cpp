/*
 * Runs a Detour crowd and keeps beside it, per agent slot, the wanted settings and the stop and
 * arrival flags. A change to any of these is written to _state first and then passed through
 * Apply, which derives Detour's parameters from it. Destinations are snapped to the mesh before
 * Detour is asked for a path, and Step settles who has to brake before Detour moves anyone. _state
 * is indexed by Detour's agent index, so an id can be handed out again after Remove and callers
 * must drop it then.
 */
#include "engine/nav/NavCrowd.h"

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace engine::nav {

namespace {

// Corners looked at for the remaining distance: beyond that the straight line to the end is added.
constexpr int kRemainingCorners = 32;

Vec3 ToVec(const float* v) {
  return {v[0], v[1], v[2]};
}

bool IsPending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavCrowd::CrowdDeleter::operator()(dtCrowd* crowd) const {
  dtFreeCrowd(crowd);
}

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : _mesh(mesh), _crowd(dtAllocCrowd()) {
  maxAgents = std::max(1, maxAgents);
  if (!_crowd || !_crowd->init(maxAgents, kMaxAgentRadius, &mesh.Detour())) {
    log::Error("NavCrowd: Detour could not create a crowd of {} agents", maxAgents);
    // With the pointer cleared, IsLive is false for every id, Add returns -1 and Step does
    // nothing, so a failed crowd stays inert.
    _crowd.reset();
    return;
  }
  // One avoidance set-up for everyone: adaptive sampling, a middle ground between quality and cost.
  dtObstacleAvoidanceParams avoidance = *_crowd->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 7;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 3;
  _crowd->setObstacleAvoidanceParams(0, &avoidance);
  _state.resize(static_cast<std::size_t>(maxAgents));
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::IsLive(int agent) const {
  // The order matters: getAgent may only be asked about an index in range. getAgentCount is the
  // size of the slot pool, not the number of agents walking, hence the test of the active flag.
  return _crowd && agent >= 0 && agent < _crowd->getAgentCount() && _crowd->getAgent(agent)->active;
}

int NavCrowd::Add(Vec3 position, const NavAgentParams& params) {
  if (!_crowd) return -1;
  std::uint32_t polygon = 0;
  Vec3 point;
  if (!_mesh.NearestAnywhere(position, polygon, point)) return -1;
  // Radius, height and the two ranges are only starting values that Apply replaces below. The
  // separation weight and update flags last, because Apply edits a copy of the agent's current
  // parameters. The zeroed avoidance type selects set 0, the one the constructor tuned.
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.collisionQueryRange = 6.0f;
  p.pathOptimizationRange = 15.0f;
  const float pos[3] = {point.x, point.y, point.z};
  int agent = _crowd->addAgent(pos, &p);
  if (agent < 0) return -1;
  _state[agent] = AgentState{};
  _state[agent].params = params;
  // Until a destination is set, Destination reports the place where the agent was put.
  _state[agent].destination = point;
  Apply(agent);
  return agent;
}

void NavCrowd::Remove(int agent) {
  if (!IsLive(agent)) return;
  _crowd->removeAgent(agent);
  _state[agent] = AgentState{};
}

void NavCrowd::SetParams(int agent, const NavAgentParams& params) {
  if (!IsLive(agent)) return;
  _state[agent].params = params;
  Apply(agent);
}

void NavCrowd::Apply(int agent) {
  const AgentState& s = _state[agent];
  dtCrowdAgentParams p = _crowd->getAgent(agent)->params;
  p.radius = std::clamp(s.params.radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(s.params.height, 0.01f);
  p.maxAcceleration = std::max(s.params.acceleration, 0.0f);
  // Stopping and arriving both brake by a top speed of zero. The target and corridor are
  // untouched, so the agent walks on once both flags are clear.
  p.maxSpeed = s.stopped || s.arrived ? 0.0f : std::max(s.params.speed, 0.0f);
  // Both ranges scale with the clamped radius: 0.5 gives 6 and 15, and the largest radius, 2,
  // gives 24 and 60.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  _crowd->updateAgentParameters(agent, &p);
}

bool NavCrowd::SetDestination(int agent, Vec3 destination) {
  if (!IsLive(agent)) return false;
  std::uint32_t polygon = 0;
  Vec3 point;
  if (!_mesh.NearestAnywhere(destination, polygon, point)) return false;
  const float pos[3] = {point.x, point.y, point.z};
  if (!_crowd->requestMoveTarget(agent, polygon, pos)) return false;
  AgentState& s = _state[agent];
  // Recorded only after Detour has accepted the request, so a refused one leaves the old
  // destination readable.
  s.destination = point;
  // An agent that had arrived has a top speed of zero; clearing the flag restores it without
  // waiting for Step. A stopped agent still stays put, since Apply checks that flag too.
  if (s.arrived) {
    s.arrived = false;
    Apply(agent);
  }
  return true;
}

void NavCrowd::SetStopped(int agent, bool stopped) {
  if (!IsLive(agent) || _state[agent].stopped == stopped) return;
  _state[agent].stopped = stopped;
  Apply(agent);
  if (stopped) {
    // Braking through the acceleration limit would slide on; a stop is meant to hold the bot in place.
    dtCrowdAgent* a = _crowd->getEditableAgent(agent);
    dtVset(a->vel, 0, 0, 0);
    dtVset(a->nvel, 0, 0, 0);
    dtVset(a->dvel, 0, 0, 0);
  }
}

bool NavCrowd::Stopped(int agent) const {
  return IsLive(agent) && _state[agent].stopped;
}

bool NavCrowd::PathPending(int agent) const {
  return IsLive(agent) && IsPending(_crowd->getAgent(agent)->targetState);
}

bool NavCrowd::HasPath(int agent) const {
  if (!IsLive(agent)) return false;
  const dtCrowdAgent* a = _crowd->getAgent(agent);
  // A target given as a velocity has no end point, so it does not count as a path.
  return a->targetState != DT_CROWDAGENT_TARGET_NONE && a->targetState != DT_CROWDAGENT_TARGET_FAILED &&
         a->targetState != DT_CROWDAGENT_TARGET_VELOCITY && a->corridor.getPathCount() > 0;
}

// Adds up the legs from the agent through each corner, so legs of 3 and 4 give 7. The agent must
// be live, which RemainingDistance ensures through HasPath.
float NavCrowd::CornerDistance(int agent, int maxCorners, bool& reachesEnd) const {
  dtCrowdAgent* a = _crowd->getEditableAgent(agent);
  float corners[kRemainingCorners * 3];
  unsigned char flags[kRemainingCorners];
  dtPolyRef polys[kRemainingCorners];
  maxCorners = std::min(maxCorners, kRemainingCorners);
  int count = a->corridor.findCorners(corners, flags, polys, maxCorners, &_mesh.Query(), &_mesh.Filter());
  float distance = 0.0f;
  const float* from = a->npos;
  for (int i = 0; i < count; ++i) {
    distance += dtVdist(from, &corners[i * 3]);
    from = &corners[i * 3];
  }
  // No corners at all counts as being at the end, with distance 0. Otherwise the last corner must
  // carry the end flag, or the straight line to the target is added and the result may be shorter
  // than the real walk.
  reachesEnd = count == 0 || (flags[count - 1] & DT_STRAIGHTPATH_END);
  if (!reachesEnd) distance += dtVdist(from, a->corridor.getTarget());
  return distance;
}

float NavCrowd::RemainingDistance(int agent) const {
  if (!HasPath(agent)) return 0.0f;
  bool reachesEnd = false;
  return CornerDistance(agent, kRemainingCorners, reachesEnd);
}

Vec3 NavCrowd::Destination(int agent) const {
  return IsLive(agent) ? _state[agent].destination : Vec3{};
}

Vec3 NavCrowd::Position(int agent) const {
  return IsLive(agent) ? ToVec(_crowd->getAgent(agent)->npos) : Vec3{};
}

Vec3 NavCrowd::Velocity(int agent) const {
  return IsLive(agent) ? ToVec(_crowd->getAgent(agent)->vel) : Vec3{};
}

void NavCrowd::Step(float dt) {
  // Written as a negation so that a NaN dt is refused along with zero and negative ones.
  if (!_crowd || !(dt > 0.0f)) return;
  // Brake inside the stopping distance, using the corners the last step found (no extra path query).
  for (int i = 0; i < _crowd->getAgentCount(); ++i) {
    const dtCrowdAgent* a = _crowd->getAgent(i);
    if (!a->active) continue;
    AgentState& s = _state[i];
    bool arrived = false;
    // While the path is pending, or its end is not yet among the corners Detour keeps, the
    // remaining length is unknown and the agent counts as not arrived.
    if (s.params.stoppingDistance > 0.0f && a->targetState == DT_CROWDAGENT_TARGET_VALID && a->ncorners > 0 &&
        (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      float distance = 0.0f;
      const float* from = a->npos;
      for (int c = 0; c < a->ncorners; ++c) {
        distance += dtVdist(from, &a->cornerVerts[c * 3]);
        from = &a->cornerVerts[c * 3];
      }
      // With legs of 1 and 0.5 left and a stopping distance of 2, 1.5 is within reach and the
      // agent brakes.
      arrived = distance <= s.params.stoppingDistance;
    }
    // Apply runs only when the answer changes. It works both ways: an agent pushed back out of the
    // stopping distance gets its speed back and walks in again.
    if (arrived != s.arrived) {
      s.arrived = arrived;
      Apply(i);
    }
  }
  _crowd->update(dt, nullptr);
}

int NavCrowd::LiveCount() const {
  int count = 0;
  for (int i = 0; _crowd && i < _crowd->getAgentCount(); ++i) count += IsLive(i) ? 1 : 0;
  return count;
}

}  // namespace engine::nav
