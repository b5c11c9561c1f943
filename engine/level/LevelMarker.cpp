/*
 * Reads typed settings out of a marker's JSON values. Each getter looks its key up through Find
 * and checks the JSON type before converting, so a mismatch yields the fallback instead of an
 * exception.
 */
#include "engine/level/LevelMarker.h"

namespace engine::level {

namespace {

const nlohmann::json* Find(const nlohmann::json& values, std::string_view key) {
  if (!values.is_object()) return nullptr;
  auto it = values.find(key);
  // Points into `values`, so it holds only while that object is unchanged.
  return it == values.end() ? nullptr : &*it;
}

}  // namespace

float LevelMarker::Number(std::string_view key, float fallback) const {
  const nlohmann::json* v = Find(values, key);
  // Integers count as numbers too: 3 reads as 3.0.
  return v && v->is_number() ? v->get<float>() : fallback;
}

bool LevelMarker::Flag(std::string_view key, bool fallback) const {
  const nlohmann::json* v = Find(values, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string LevelMarker::Text(std::string_view key, std::string fallback) const {
  const nlohmann::json* v = Find(values, key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

Vec3 LevelMarker::Vector(std::string_view key, Vec3 fallback) const {
  const nlohmann::json* v = Find(values, key);
  if (!v || !v->is_array() || v->size() != 3) return fallback;
  // One bad element rejects the whole vector: [1, "2", 3] gives the fallback.
  for (const auto& e : *v) {
    if (!e.is_number()) return fallback;
  }
  return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

}  // namespace engine::level
