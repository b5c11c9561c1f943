#pragma once
// JsonWriter: turns a record into JSON, "_type" first and then the members in the order its Fields lists
// them.

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "game/cloud/ConfigRecord.h"
#include "game/cloud/ConfigTypeRegistry.h"
#include "game/cloud/JsonTraits.h"

namespace game {

class JsonWriter {
 public:
  using Json = nlohmann::ordered_json;

  // The module named after the comma of every tag this program writes.
  static constexpr std::string_view kModuleName = "arena_game_cloud";

  template <SerializableRecord T>
  static std::string TypeTag() {
    return std::string(T::kTypeName) + ", " + std::string(kModuleName);
  }

  template <SerializableRecord T>
  static Json WriteRecord(const T& record) {
    Json object = Json::object();
    object["_type"] = TypeTag<T>();
    JsonWriter writer(object);
    T::Fields(writer, record);
    return object;
  }

  template <typename F>
  static Json ToJson(const F& value) {
    using namespace json_traits;
    if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::string> || kIsInteger<F>) {
      return Json(value);
    } else if constexpr (std::is_floating_point_v<F>) {
      // JSON has no NaN or infinity (they would come out as null, which no number field reads back), so a
      // broken number is stored as 0 rather than leaving a record that can never be loaded again.
      if (!std::isfinite(value)) {
        engine::log::Warning("SerializeHelper: a number that is not finite was written as 0");
        return Json(0.0);
      }
      return Json(ShortestDouble(value));
    } else if constexpr (IsVector<F>::value) {
      Json array = Json::array();
      for (const auto& entry : value) array.push_back(ToJson<typename F::value_type>(entry));
      return array;
    } else if constexpr (IsStringMap<F>::value) {
      Json object = Json::object();
      for (const auto& [key, entry] : value) object[key] = ToJson(entry);
      return object;
    } else if constexpr (IsNotifiable<F>::value) {
      Json object = Json::object();
      object["_type"] = NotifiableTag(value.Value());
      object["Value"] = ToJson(value.Value());
      return object;
    } else if constexpr (IsSharedPtr<F>::value) {
      if (!value) return Json(nullptr);
      return ConfigTypeRegistry::Instance().Write(*value);
    } else if constexpr (SerializableRecord<F>) {
      return WriteRecord(value);
    } else {
      static_assert(kUnsupported<F>, "JsonWriter: field type without a JSON form");
    }
  }

  template <typename F>
  void operator()(const char* name, const F& value) {
    _object[name] = ToJson(value);
  }

 private:
  explicit JsonWriter(Json& object) : _object(object) {}

  // A float written through double would show its binary noise (0.3 as 0.30000001192092896); the shortest
  // decimal that reads back as the same float keeps documents readable and still round-trips exactly.
  template <typename F>
  static double ShortestDouble(F value) {
    if constexpr (std::is_same_v<F, double>) {
      return value;
    } else {
      char buffer[64];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
      if (error != std::errc()) return static_cast<double>(value);
      double shortest = static_cast<double>(value);
      std::from_chars(buffer, end, shortest);
      return shortest;
    }
  }

  template <typename V>
  static std::string NotifiableTag(const V&) {
    std::string inner;
    if constexpr (std::is_same_v<V, bool>)
      inner = "bool";
    else if constexpr (std::is_same_v<V, std::string>)
      inner = "string";
    else if constexpr (std::is_floating_point_v<V>)
      inner = "float";
    else if constexpr (json_traits::kIsInteger<V>)
      inner = "int32";
    else
      inner = "value";
    return "game.NotifiableValue<" + inner + ">, arena_game_ui";
  }

  Json& _object;
};

}  // namespace game
