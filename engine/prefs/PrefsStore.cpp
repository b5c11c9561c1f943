/*
 * Keeps typed values in one map and converts them to and from JSON. Setters replace whatever the
 * key held, type included, and typed getters share one lookup that falls back to the default. Each
 * stored entry carries a type tag, which decoding checks against the JSON value before the map is
 * replaced.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

constexpr int kFormat = 1;

// The tag is needed because JSON has one number kind, so an int 2 and a float 2 could not be told
// apart on loading. Each list of name/value pairs becomes a JSON object.
nlohmann::json Encode(const PrefsStore::Value& value) {
  struct Visitor {
    nlohmann::json operator()(const std::string& v) const { return {{"type", "string"}, {"value", v}}; }
    nlohmann::json operator()(int v) const { return {{"type", "int"}, {"value", v}}; }
    nlohmann::json operator()(float v) const { return {{"type", "float"}, {"value", v}}; }
    nlohmann::json operator()(bool v) const { return {{"type", "bool"}, {"value", v}}; }
  };
  return std::visit(Visitor{}, value);
}

// A missing field, an unknown tag or a mismatch such as "int" with 1.5 throws, which rejects the
// whole file. A float also accepts a number written without a fraction.
PrefsStore::Value Decode(const std::string& key, const nlohmann::json& entry) {
  const std::string type = entry.at("type").get<std::string>();
  const nlohmann::json& value = entry.at("value");
  if (type == "string" && value.is_string()) return value.get<std::string>();
  if (type == "int" && value.is_number_integer()) return value.get<int>();
  if (type == "float" && value.is_number()) return value.get<float>();
  if (type == "bool" && value.is_boolean()) return value.get<bool>();
  throw std::runtime_error("bad value for key " + key);
}

}  // namespace

// No conversion takes place: after SetInt("volume", 1), GetFloat("volume") returns its default
// although HasKey is true.
template <typename T>
T PrefsStore::Get(const std::string& key, T defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  return Get<std::string>(key, defaultValue);
}
void PrefsStore::SetString(const std::string& key, const std::string& value) {
  _values[key] = value;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
  return Get<int>(key, defaultValue);
}
void PrefsStore::SetInt(const std::string& key, int value) {
  _values[key] = value;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  return Get<float>(key, defaultValue);
}
void PrefsStore::SetFloat(const std::string& key, float value) {
  // The JSON library writes NaN and infinity as null, which Decode would refuse, making the whole
  // file unloadable. The key's earlier value stays.
  if (!std::isfinite(value)) {
    log::Warning("{}: refused a non-finite value for {}", _logName, key);
    return;
  }
  _values[key] = value;
}

bool PrefsStore::GetBool(const std::string& key, bool defaultValue) const {
  return Get<bool>(key, defaultValue);
}
void PrefsStore::SetBool(const std::string& key, bool value) {
  _values[key] = value;
}

bool PrefsStore::HasKey(const std::string& key) const {
  return _values.count(key) > 0;
}
void PrefsStore::DeleteKey(const std::string& key) {
  _values.erase(key);
}
void PrefsStore::DeleteAll() {
  _values.clear();
}

std::string PrefsStore::ToJson() const {
  // Starting from an object makes an empty store write {} rather than null.
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : _values) values[key] = Encode(value);
  nlohmann::json root = {{"format", kFormat}, {"values", std::move(values)}};
  // Strings a player typed may hold broken UTF-8; replace rather than fail the whole save.
  return root.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PrefsStore::FromJson(const std::string& text) {
  const nlohmann::json root = nlohmann::json::parse(text);
  // A missing format reads as 0 and is refused like any other number than kFormat.
  if (!root.is_object() || root.value("format", 0) != kFormat) throw std::runtime_error("unknown format");
  // Decoding fills a local map, so a bad entry halfway through throws before _values is touched.
  std::map<std::string, Value> values;
  for (const auto& [key, entry] : root.at("values").items()) values.emplace(key, Decode(key, entry));
  _values = std::move(values);
}

}  // namespace engine
