/*
 * Walks a JSON object and a record together. ReadRecord builds a short-lived reader and passes it
 * to the record's Fields, which calls it back once per listed member; each call looks the name up
 * and sends what it finds to FromJson. FromJson picks a branch by the field's type at compile time
 * and recurses for lists, maps and nested records, extending the path as it goes. Members are
 * written as they are read, so an error part way leaves the earlier ones changed.
 */
#pragma once
// JsonReader: fills a record from JSON. Members the record lacks are skipped, members the document lacks keep
// the record's defaults, and a member of the wrong shape throws SerializeError naming where it sits.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "game/cloud/ConfigRecord.h"
#include "game/cloud/ConfigTypeRegistry.h"
#include "game/cloud/JsonTraits.h"
#include "game/cloud/SerializeError.h"

namespace game {

class JsonReader {
 public:
  using Json = nlohmann::ordered_json;

  // Reads the members of `object` into `record`; `path` names the object in error messages.
  template <SerializableRecord T>
  static void ReadRecord(const Json& object, T& record, const std::string& path) {
    if (!object.is_object()) Fail(path, "an object", object);
    JsonReader reader(object, path);
    T::Fields(reader, record);
  }

  // Null depends on the type: strings, lists and maps become empty, a shared pointer becomes null,
  // observable values and nested records keep what they hold, while bools and numbers throw.
  template <typename F>
  static void FromJson(const Json& json, F& value, const std::string& path) {
    using namespace json_traits;
    if constexpr (std::is_same_v<F, bool>) {
      if (!json.is_boolean()) Fail(path, "true or false", json);
      value = json.get<bool>();
    } else if constexpr (std::is_same_v<F, std::string>) {
      if (json.is_null()) {
        value.clear();
        return;
      }
      if (!json.is_string()) Fail(path, "a string", json);
      value = json.get<std::string>();
    } else if constexpr (kIsInteger<F>) {
      value = ReadInteger<F>(json, path);
    } else if constexpr (std::is_floating_point_v<F>) {
      value = ReadFloat<F>(json, path);
    } else if constexpr (IsVector<F>::value) {
      ReadList(json, value, path);
    } else if constexpr (IsStringMap<F>::value) {
      if (json.is_null()) {
        value.clear();
        return;
      }
      if (!json.is_object()) Fail(path, "an object", json);
      // The document's map replaces the defaults and is not merged with them.
      value.clear();
      for (const auto& [key, entry] : json.items()) {
        typename F::mapped_type mapped{};
        FromJson(entry, mapped, path + "." + key);
        value.emplace(key, std::move(mapped));
      }
    } else if constexpr (IsNotifiable<F>::value) {
      if (json.is_null()) return;
      if (!json.is_object()) Fail(path, "an object with \"Value\"", json);
      auto it = json.find("Value");
      if (it == json.end()) return;
      // Reading into a copy lets a nested record keep members the document lacks, and an error
      // below leaves the observable value as it was.
      auto current = value.Value();
      FromJson(*it, current, path + ".Value");
      value.SetValue(std::move(current));
    } else if constexpr (IsSharedPtr<F>::value) {
      if (json.is_null()) {
        value = nullptr;
        return;
      }
      if (!json.is_object()) Fail(path, "an object", json);
      // The static type is only a base here, so the registry has to choose the concrete record
      // from the JSON itself.
      value = ConfigTypeRegistry::Instance().Read(json, path);
    } else if constexpr (SerializableRecord<F>) {
      if (json.is_null()) return;  // an absent object keeps what the constructor made
      ReadRecord(json, value, path);
    } else {
      static_assert(kUnsupported<F>, "JsonReader: field type without a JSON form");
    }
  }

  template <typename F>
  void operator()(const char* name, F& value) {
    auto it = _object.find(name);
    if (it == _object.end()) return;
    FromJson(*it, value, _path + "." + name);
  }

  [[noreturn]] static void Fail(const std::string& path, const char* expected, const Json& got) {
    throw SerializeError(path + ": expected " + expected + ", got " + std::string(got.type_name()));
  }

 private:
  JsonReader(const Json& object, std::string path) : _object(object), _path(std::move(path)) {}

  // The document's list replaces any default entries, even when it is null or empty.
  template <typename F>
  static void ReadList(const Json& json, F& list, const std::string& path) {
    list.clear();
    if (json.is_null()) return;
    if (!json.is_array()) Fail(path, "an array", json);
    for (std::size_t i = 0; i < json.size(); ++i) {
      typename F::value_type entry{};
      FromJson(json[i], entry, path + "[" + std::to_string(i) + "]");
      if constexpr (json_traits::IsSharedPtr<typename F::value_type>::value) {
        // Skipping shortens the list: if the second of three entries yields null, two remain, yet
        // errors still name the position in the document.
        if (!entry) continue;  // an entry of no known kind is no record at all
      }
      list.push_back(std::move(entry));
    }
  }

  // Nothing is rounded or wrapped: for a 32-bit int, 3000000000 throws, and so does 5.0, because
  // it is stored as a floating-point number.
  template <typename I>
  static I ReadInteger(const Json& json, const std::string& path) {
    if (json.is_number_unsigned()) {
      auto v = json.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
        Fail(path, "a smaller integer", json);
      return static_cast<I>(v);
    }
    if (json.is_number_integer()) {
      auto v = json.get<std::int64_t>();
      // The v > 0 test keeps negatives out of the unsigned cast, which would turn -1 into a huge
      // number and refuse it.
      if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
          (v > 0 &&
           static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
        Fail(path, "an integer in range", json);
      return static_cast<I>(v);
    }
    Fail(path, "an integer", json);
  }

  // Whole numbers are accepted too. The range is checked before narrowing, so 1e39 throws for a
  // float instead of overflowing.
  template <typename R>
  static R ReadFloat(const Json& json, const std::string& path) {
    if (!json.is_number()) Fail(path, "a number", json);
    double v = json.get<double>();
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<R>::max()))
      Fail(path, "a number in range", json);
    return static_cast<R>(v);
  }

  // Borrowed: the reader lives only inside ReadRecord, whose caller holds the object.
  const Json& _object;
  std::string _path;
};

}  // namespace game
