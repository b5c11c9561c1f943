#pragma once
// Navigation: the scene's navmesh, its crowd and the NavAgent components walking it. Bound as a service
// (agents receive it through Construct) and stepped once per frame through World's frame-step hook, after
// the components' Update, so destinations set in Update are planned the same frame.

#include "engine/core/Vec3.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

namespace engine::nav {

class NavAgent;

class Navigation {
 public:
  explicit Navigation(int maxAgents = NavCrowd::kDefaultMaxAgents);
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // "NavAgent".
  static void RegisterComponents(ComponentRegistry& registry);

  // Takes World's frame-step hook (replacing any other) until Detach or destruction, so the World must
  // outlive an attached Navigation.
  void Attach(World& world);
  void Detach();

  // Replaces the mesh; agents on the old one drop their paths and are placed on the new one. On failure
  // (error set) the current mesh stays.
  bool Load(std::span<const std::uint8_t> blob, std::string& error);
  bool LoadFile(const std::filesystem::path& file, std::string& error);
  void Unload();
  const NavMesh* Mesh() const { return _mesh.get(); }
  NavCrowd* Crowd() { return _crowd.get(); }

  // See NavMesh; nullopt without a mesh.
  std::optional<Vec3> NearestPoint(Vec3 position) const;
  std::optional<Vec3> NearestPoint(Vec3 position, float maxDistance) const;

  // Places waiting agents, steps the crowd, then moves and turns the agents' objects.
  void Step(float dt);

  // NavAgent's side: enabled agents are listed here and placed on the mesh as soon as there is one.
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);

 private:
  std::unique_ptr<NavMesh> _mesh;
  std::unique_ptr<NavCrowd> _crowd;
  std::vector<NavAgent*> _agents;
  int _maxAgents;
  World* _world = nullptr;
};

}  // namespace engine::nav
