#pragma once
// NetValue: one typed value the game exchanges with the realtime service (event contents, properties);
// it keeps the exact kind it was made with, so an int32 never comes back as a float.

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace game {

struct NetVector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const NetVector3&) const = default;
};

struct NetRotation {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const NetRotation&) const = default;
};

class NetValue {
 public:
  using Array = std::vector<NetValue>;
  using Table = std::vector<std::pair<NetValue, NetValue>>;
  using Data = std::variant<std::monostate, bool, uint8_t, int32_t, float, std::string, NetVector3,
                            NetRotation, Array, Table>;

  NetValue() = default;
  NetValue(std::nullptr_t) {}
  NetValue(bool v) : _data(v) {}
  NetValue(int32_t v) : _data(v) {}
  NetValue(float v) : _data(v) {}
  NetValue(std::string v) : _data(std::move(v)) {}
  NetValue(const char* v) : _data(std::string(v)) {}
  NetValue(NetVector3 v) : _data(v) {}
  NetValue(NetRotation v) : _data(v) {}
  NetValue(Array v) : _data(std::move(v)) {}
  NetValue(Table v) : _data(std::move(v)) {}
  static NetValue Byte(uint8_t v) {
    NetValue value;
    value._data = v;
    return value;
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(_data); }
  // The value when it holds exactly a T; nullptr for any other kind.
  template <typename T>
  const T* TryGet() const {
    return std::get_if<T>(&_data);
  }
  template <typename T>
  bool Holds() const {
    return std::holds_alternative<T>(_data);
  }
  // The element `index` of an array value; null for a missing element or a value that is no array.
  const NetValue& At(size_t index) const;
  const Data& Raw() const { return _data; }

  bool operator==(const NetValue& other) const = default;

  // Name of the held kind ("int32", "string", ...), for messages.
  const char* KindName() const;
  std::string ToString() const;

 private:
  Data _data;
};

// Custom properties of a room or a player.
using NetProperties = std::map<std::string, NetValue>;

// The kind name of a C++ type that a NetValue can hold, for messages.
template <typename T>
constexpr const char* NetKindName() {
  if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_same_v<T, uint8_t>)
    return "byte";
  else if constexpr (std::is_same_v<T, int32_t>)
    return "int32";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, NetVector3>)
    return "vector3";
  else if constexpr (std::is_same_v<T, NetRotation>)
    return "rotation";
  else if constexpr (std::is_same_v<T, NetValue::Array>)
    return "array";
  else if constexpr (std::is_same_v<T, NetValue::Table>)
    return "table";
  else
    return "?";
}

}  // namespace game
