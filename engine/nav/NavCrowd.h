#pragma once
// NavCrowd: agents walking one NavMesh, steered around each other (Detour crowd). Agents are small ids;
// every call with an id that is not live is ignored (reads return zero values).

#include "engine/core/Vec3.h"

#include <memory>
#include <vector>

class dtCrowd;

namespace engine::nav {

class NavMesh;

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;          // top speed, units per second
  float acceleration = 8.0f;   // units per second squared
  float stoppingDistance = 0;  // the agent brakes once the rest of its path is this short
};

class NavCrowd {
 public:
  static constexpr int kDefaultMaxAgents = 64;
  // Agents wider than this are treated as this wide when they look for neighbours.
  static constexpr float kMaxAgentRadius = 2.0f;

  explicit NavCrowd(const NavMesh& mesh, int maxAgents = kDefaultMaxAgents);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Places an agent on the mesh point nearest to `position` (searching the whole mesh). -1 when the crowd
  // is full or the mesh is empty.
  int Add(Vec3 position, const NavAgentParams& params);
  void Remove(int agent);
  bool IsLive(int agent) const;
  void SetParams(int agent, const NavAgentParams& params);

  // Plans to the mesh point nearest to `destination`; the path is computed during the next Step. An
  // unreachable destination gives a partial path to the closest reachable point. False when not live.
  bool SetDestination(int agent, Vec3 destination);
  // Stopped agents brake at once and keep their destination and path; resuming walks on.
  void SetStopped(int agent, bool stopped);
  bool Stopped(int agent) const;
  // A destination was set and its path is still being computed.
  bool PathPending(int agent) const;
  // A path to a destination exists (it may be partial).
  bool HasPath(int agent) const;
  // Along the path from the agent to its end; 0 without a path.
  float RemainingDistance(int agent) const;
  Vec3 Destination(int agent) const;
  Vec3 Position(int agent) const;
  Vec3 Velocity(int agent) const;

  // Plans pending paths, steers, avoids and moves every agent by `dt` seconds.
  void Step(float dt);
  int LiveCount() const;

 private:
  struct AgentState {
    NavAgentParams params;
    bool stopped = false;
    bool arrived = false;  // braking inside the stopping distance
    Vec3 destination;
  };

  void Apply(int agent);
  float CornerDistance(int agent, int maxCorners, bool& reachesEnd) const;

  const NavMesh& _mesh;
  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> _crowd;
  std::vector<AgentState> _state;
};

}  // namespace engine::nav
