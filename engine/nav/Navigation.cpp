/*
 * Holds a navmesh, the crowd built from it and the list of agents, and moves them together once a
 * frame. Wherever a mesh is swapped or dropped, the agents leave first, then the crowd goes, then
 * the mesh. Agents stay listed while there is no mesh and join once there is a crowd.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine::nav {

Navigation::Navigation(int maxAgents) : _maxAgents(maxAgents) {}

// The frame-step lambda captures this, so it is removed first. The agents may live on, so their
// back pointers are cleared.
Navigation::~Navigation() {
  Detach();
  for (NavAgent* agent : _agents) {
    agent->Leave();
    agent->_navigation = nullptr;
  }
}

void Navigation::RegisterComponents(ComponentRegistry& registry) {
  registry.Register<NavAgent>("NavAgent");
}

void Navigation::Attach(World& world) {
  Detach();
  _world = &world;
  world.SetFrameStep([this](float dt) { Step(dt); });
}

void Navigation::Detach() {
  if (!_world) return;
  _world->SetFrameStep(nullptr);
  _world = nullptr;
}

bool Navigation::Load(std::span<const std::uint8_t> blob, std::string& error) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Load(blob, error);
  if (!mesh) return false;
  // The new mesh is already loaded at this point, so nothing below can leave the agents without
  // one because of bad data.
  for (NavAgent* agent : _agents) agent->Leave();
  _crowd.reset();
  _mesh = std::move(mesh);
  _crowd = std::make_unique<NavCrowd>(*_mesh, _maxAgents);
  for (NavAgent* agent : _agents) agent->Join(*_crowd);
  return true;
}

bool Navigation::LoadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot open {}", file.string());
    return false;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = fmt::format("cannot read {}", file.string());
    return false;
  }
  if (Load(bytes, error)) return true;
  error = fmt::format("{}: {}", file.string(), error);
  return false;
}

void Navigation::Unload() {
  for (NavAgent* agent : _agents) agent->Leave();
  _crowd.reset();
  _mesh.reset();
}

std::optional<Vec3> Navigation::NearestPoint(Vec3 position) const {
  return _mesh ? _mesh->NearestPoint(position) : std::nullopt;
}

std::optional<Vec3> Navigation::NearestPoint(Vec3 position, float maxDistance) const {
  return _mesh ? _mesh->NearestPoint(position, maxDistance) : std::nullopt;
}

void Navigation::Register(NavAgent& agent) {
  // A second entry would make Step call Follow twice a frame for the same agent.
  if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) _agents.push_back(&agent);
  if (_crowd) agent.Join(*_crowd);
}

void Navigation::Unregister(NavAgent& agent) {
  agent.Leave();
  std::erase(_agents, &agent);
}

void Navigation::Step(float dt) {
  if (!_crowd) return;
  for (NavAgent* agent : _agents) {
    // An agent that could not be placed earlier gets another try each frame.
    if (!agent->Joined()) agent->Join(*_crowd);
  }
  _crowd->Step(dt);
  for (NavAgent* agent : _agents) agent->Follow(dt);
}

}  // namespace engine::nav
