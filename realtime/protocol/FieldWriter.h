#pragma once
// FieldWriter: the writing side of a message declaration's field visitor; each declared field becomes one
// MessagePack item, in declared order.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "realtime/protocol/FieldRules.h"
#include "realtime/protocol/WireWriter.h"

namespace realtime {

class FieldWriter {
 public:
  explicit FieldWriter(WireWriter& writer) : _writer(writer) {}

  // The number of fields a declaration has, for the array header written before them.
  template <typename T>
  static uint32_t Count(const T& record) {
    Counter counter;
    T::Fields(record, counter);
    return counter.count;
  }

  // A record as an array of its fields.
  template <typename T>
  void Record(const T& record) {
    _writer.ArrayHeader(Count(record));
    T::Fields(record, *this);
  }

  void operator()(const char*, const int32_t& v) { _writer.Int(v); }
  void operator()(const char*, const uint8_t& v) { _writer.Byte(v); }
  void operator()(const char*, const bool& v) { _writer.Bool(v); }
  void operator()(const char*, const float& v) { _writer.Float(v); }
  void operator()(const char*, const Vector3& v) { _writer.Vector(v); }
  void operator()(const char*, const Rotation& v) { _writer.Rotation(v); }
  void operator()(const char*, const Value& v) { _writer.Write(v); }
  void operator()(const char*, const Properties& v) {
    _writer.MapHeader(static_cast<uint32_t>(v.size()));
    for (const auto& [key, value] : v) {
      _writer.String(key);
      _writer.Write(value);
    }
  }
  void operator()(const char*, const std::string& v, TextRule rule) {
    if (rule == TextRule::OptionalName && v.empty()) return _writer.Nil();
    _writer.String(v);
  }
  void operator()(const char*, const std::vector<std::string>& v, TextRule, size_t) {
    _writer.ArrayHeader(static_cast<uint32_t>(v.size()));
    for (const std::string& text : v) _writer.String(text);
  }
  template <typename E>
  requires std::is_enum_v<E>
  void operator()(const char*, const E& v, E) { _writer.Byte(static_cast<uint8_t>(v)); }
  template <typename T>
  void operator()(const char*, const std::vector<T>& v, size_t) {
    _writer.ArrayHeader(static_cast<uint32_t>(v.size()));
    for (const T& record : v) Record(record);
  }

 private:
  struct Counter {
    uint32_t count = 0;
    template <typename... Args>
    void operator()(Args&&...) {
      ++count;
    }
  };

  WireWriter& _writer;
};

}  // namespace realtime
