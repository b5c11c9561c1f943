/*
 * Turns a JSON document into a list of layer names and a matrix holding one 32-bit row per layer,
 * then answers lookups by name or mask. Names are read first because the ignored pairs and the
 * query exclusions refer to them, and a layer's place in the list is its bit number. FromJson
 * throws at the first fault; Load catches that, logs it and returns the built-in single layer
 * instead.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Resources.h"
#include "engine/log/Log.h"

#include <stdexcept>

namespace engine {

namespace {

// An absent member counts as an empty list, so callers simply loop zero times. The result
// otherwise refers into `document`, which must outlive it.
const nlohmann::json& ArrayMember(const nlohmann::json& document, const char* name) {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  auto it = document.find(name);
  if (it == document.end()) return kEmpty;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + name + "\" must be an array");
  return *it;
}

}  // namespace

PhysicsLayers::PhysicsLayers() {
  AddLayer("Default");
}

void PhysicsLayers::AddLayer(std::string name) {
  const int index = Count();
  // The name goes in before the loop because SetCollide ignores indices at or beyond Count().
  _names.push_back(std::move(name));
  // A new layer collides with every layer until the matrix says otherwise.
  for (int i = 0; i <= index; ++i) SetCollide(index, i, true);
}

// Both rows are written so that Collide(a, b) equals Collide(b, a): clearing 1 and 3 removes bit 3
// from row 1 and bit 1 from row 3.
void PhysicsLayers::SetCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  const LayerMask bitA = 1u << Slot(a), bitB = 1u << Slot(b);
  if (collide) {
    _matrix[Slot(a)] |= bitB;
    _matrix[Slot(b)] |= bitA;
  } else {
    _matrix[Slot(a)] &= ~bitB;
    _matrix[Slot(b)] &= ~bitA;
  }
}

PhysicsLayers PhysicsLayers::FromJson(const nlohmann::json& document) {
  if (!document.is_object()) throw std::runtime_error("the document must be an object");
  PhysicsLayers layers;
  // The constructor has already added "Default"; it is wiped so that the first listed layer gets
  // index 0.
  layers._names.clear();
  layers._matrix.fill(0);
  for (const auto& name : ArrayMember(document, "layers")) {
    if (!name.is_string() || name.get<std::string>().empty())
      throw std::runtime_error("a layer name must be text");
    if (layers.IndexOf(name.get<std::string>()) >= 0) {
      throw std::runtime_error("layer \"" + name.get<std::string>() + "\" is listed twice");
    }
    // Slot keeps five bits, so a layer 32 would share the row and bit of layer 0.
    if (layers.Count() == kMaxLayers) throw std::runtime_error("more than 32 layers");
    layers.AddLayer(name.get<std::string>());
  }
  if (layers.Count() == 0) layers.AddLayer("Default");
  auto layerIndex = [&](const nlohmann::json& name) {
    const int index = name.is_string() ? layers.IndexOf(name.get<std::string>()) : -1;
    if (index < 0) throw std::runtime_error("unknown layer " + name.dump());
    return index;
  };
  for (const auto& pair : ArrayMember(document, "ignoreCollisions")) {
    if (!pair.is_array() || pair.size() != 2)
      throw std::runtime_error("an ignored pair must be [\"A\", \"B\"]");
    layers.SetCollide(layerIndex(pair[0]), layerIndex(pair[1]), false);
  }
  for (const auto& name : ArrayMember(document, "ignoredByDefaultQueries")) {
    layers._defaultQueryMask &= ~(1u << Slot(layerIndex(name)));
  }
  return layers;
}

PhysicsLayers PhysicsLayers::Load(Resources& resources, std::string_view path) {
  std::optional<nlohmann::json> document = resources.LoadJson(path);
  if (!document) {
    log::Warning("PhysicsLayers: {} is missing or malformed; every collider is on \"Default\"", path);
    return {};
  }
  try {
    return FromJson(*document);
  } catch (const std::exception& e) {
    log::Error("PhysicsLayers: {}: {}; every collider is on \"Default\"", path, e.what());
    return {};
  }
}

int PhysicsLayers::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < _names.size(); ++i) {
    if (_names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

LayerMask PhysicsLayers::Mask(std::initializer_list<std::string_view> names) const {
  LayerMask mask = 0;
  for (std::string_view name : names) {
    const int index = IndexOf(name);
    if (index < 0) {
      log::Warning("PhysicsLayers: no layer named \"{}\"", name);
      continue;
    }
    mask |= 1u << Slot(index);
  }
  return mask;
}

// Unknown names add no bits, so a list without a known name yields 0, which matches nothing.
LayerMask PhysicsLayers::Mask(const std::vector<std::string>& names) const {
  LayerMask mask = 0;
  for (const std::string& name : names) mask |= Mask({std::string_view(name)});
  return mask;
}

}  // namespace engine
