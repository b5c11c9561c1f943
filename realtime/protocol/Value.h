#pragma once
// Value: one typed value carried by the realtime protocol; it keeps the exact kind it was made with.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace realtime {

struct Vector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vector3&) const = default;
};

struct Rotation {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Rotation&) const = default;
};

enum class ValueKind : uint8_t { Null, Bool, Byte, Int, Float, String, Vector3, Rotation, Array, Table };

const char* ValueKindName(ValueKind kind);

class Value {
 public:
  using Array = std::vector<Value>;
  using Table = std::vector<std::pair<Value, Value>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : _data(v) {}
  Value(int32_t v) : _data(v) {}
  Value(float v) : _data(v) {}
  Value(std::string v) : _data(std::move(v)) {}
  Value(const char* v) : _data(std::string(v)) {}
  Value(Vector3 v) : _data(v) {}
  Value(Rotation v) : _data(v) {}
  Value(Array v) : _data(std::move(v)) {}
  Value(Table v) : _data(std::move(v)) {}
  static Value Byte(uint8_t v);

  ValueKind Kind() const { return static_cast<ValueKind>(_data.index()); }
  bool Is(ValueKind kind) const { return Kind() == kind; }
  bool IsNull() const { return Kind() == ValueKind::Null; }

  // Accessors: a value of another kind reads as the fallback.
  bool AsBool(bool fallback = false) const { return Get<bool>(fallback); }
  uint8_t AsByte(uint8_t fallback = 0) const { return Get<uint8_t>(fallback); }
  int32_t AsInt(int32_t fallback = 0) const { return Get<int32_t>(fallback); }
  float AsFloat(float fallback = 0) const { return Get<float>(fallback); }
  Vector3 AsVector3() const { return Get<Vector3>({}); }
  Rotation AsRotation() const { return Get<Rotation>({}); }
  const std::string& AsString() const;
  const Array& AsArray() const;
  const Table& AsTable() const;

  // Table lookup by string key; null when absent or when this is not a table.
  const Value* Find(std::string_view key) const;

  bool operator==(const Value& other) const { return _data == other._data; }

  // Short readable form for logs and test failures.
  std::string ToString() const;

 private:
  template <typename T>
  T Get(T fallback) const {
    const T* p = std::get_if<T>(&_data);
    return p ? *p : fallback;
  }

  std::variant<std::monostate, bool, uint8_t, int32_t, float, std::string, Vector3, Rotation, Array, Table>
      _data;
};

// Custom properties of a room or a player: string keys, typed values.
using Properties = std::map<std::string, Value>;

}  // namespace realtime
