/*
 * Builds, reads, searches and prints the typed values of the protocol. A value's kind is the index
 * of the variant alternative in use, so ValueKind and the variant must list their entries in the
 * same order. Reading a value as another kind gives a fallback instead of throwing, which lets
 * Find run on a value that is not a table.
 */
#include "realtime/protocol/Value.h"

#include <fmt/format.h>

namespace realtime {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Null:
      return "null";
    case ValueKind::Bool:
      return "bool";
    case ValueKind::Byte:
      return "byte";
    case ValueKind::Int:
      return "int32";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "string";
    case ValueKind::Vector3:
      return "vector3";
    case ValueKind::Rotation:
      return "rotation";
    case ValueKind::Array:
      return "array";
    case ValueKind::Table:
      return "table";
  }
  return "?";
}

// Needed because Value(v) would promote a uint8_t to int32_t and make an Int; assigning to the
// variant keeps the exact type.
Value Value::Byte(uint8_t v) {
  Value value;
  value._data = v;
  return value;
}

const std::string& Value::AsString() const {
  // Static, so the reference returned for a value of another kind stays valid after the call.
  static const std::string empty;
  const auto* p = std::get_if<std::string>(&_data);
  return p ? *p : empty;
}

const Value::Array& Value::AsArray() const {
  static const Array empty;
  const auto* p = std::get_if<Array>(&_data);
  return p ? *p : empty;
}

const Value::Table& Value::AsTable() const {
  static const Table empty;
  const auto* p = std::get_if<Table>(&_data);
  return p ? *p : empty;
}

// Scans in order, so the first of duplicate keys wins and other kinds of key are skipped. The
// pointer aims into this value's table and must not outlive it.
const Value* Value::Find(std::string_view key) const {
  for (const auto& [k, v] : AsTable()) {
    if (k.Is(ValueKind::String) && k.AsString() == key) return &v;
  }
  return nullptr;
}

std::string Value::ToString() const {
  switch (Kind()) {
    case ValueKind::Null:
      return "null";
    case ValueKind::Bool:
      return AsBool() ? "true" : "false";
    case ValueKind::Byte:
      return fmt::format("{}b", AsByte());
    case ValueKind::Int:
      return fmt::format("{}", AsInt());
    case ValueKind::Float:
      return fmt::format("{}f", AsFloat());
    case ValueKind::String:
      return fmt::format("\"{}\"", AsString());
    case ValueKind::Vector3: {
      Vector3 v = AsVector3();
      return fmt::format("v({}, {}, {})", v.x, v.y, v.z);
    }
    case ValueKind::Rotation: {
      Rotation r = AsRotation();
      return fmt::format("q({}, {}, {}, {})", r.x, r.y, r.z, r.w);
    }
    case ValueKind::Array: {
      std::string out = "[";
      // A size above 1 means an element already follows the bracket, so 1 and 2 give [1, 2].
      for (const auto& v : AsArray()) out += (out.size() > 1 ? ", " : "") + v.ToString();
      return out + "]";
    }
    case ValueKind::Table: {
      std::string out = "{";
      for (const auto& [k, v] : AsTable())
        out += (out.size() > 1 ? ", " : "") + k.ToString() + ": " + v.ToString();
      return out + "}";
    }
  }
  return "?";
}

}  // namespace realtime
