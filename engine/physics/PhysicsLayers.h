#pragma once
// PhysicsLayers: the named physics layers (at most 32) and which pairs of them collide, loaded from content
// ("Configs/PhysicsLayers"). Physics layers belong to colliders and are separate from GameObject::Layer,
// which the renderer uses, so team render layers set at run time never change what collides.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

using LayerMask = std::uint32_t;

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr LayerMask kAllLayers = 0xffffffffu;
  static constexpr std::string_view kDefaultPath = "Configs/PhysicsLayers";

  // Only "Default", colliding with itself.
  PhysicsLayers();

  // {"layers": ["Default", ...], "ignoreCollisions": [["A", "B"], ...], "ignoredByDefaultQueries": [...]}.
  // Throws std::runtime_error naming the fault (unknown layer, duplicate, too many, wrong shape).
  static PhysicsLayers FromJson(const nlohmann::json& document);
  // The content file; a missing or malformed one is logged and the defaults are used.
  static PhysicsLayers Load(Resources& resources, std::string_view path = kDefaultPath);

  int Count() const { return static_cast<int>(_names.size()); }
  // -1 when the name is not a layer.
  int IndexOf(std::string_view name) const;
  const std::string& NameOf(int index) const { return _names.at(static_cast<std::size_t>(index)); }
  // Unknown names are logged and left out.
  LayerMask Mask(std::initializer_list<std::string_view> names) const;
  LayerMask Mask(const std::vector<std::string>& names) const;

  bool Collide(int a, int b) const { return (_matrix[Slot(a)] >> Slot(b)) & 1u; }
  void SetCollide(int a, int b, bool collide);
  // Every layer except those marked as ignored by default queries (ray casts without a mask).
  LayerMask DefaultQueryMask() const { return _defaultQueryMask; }

 private:
  static std::size_t Slot(int index) { return static_cast<std::size_t>(index) & 31u; }
  void AddLayer(std::string name);

  std::vector<std::string> _names;
  std::array<LayerMask, kMaxLayers> _matrix{};
  LayerMask _defaultQueryMask = kAllLayers;
};

}  // namespace engine
