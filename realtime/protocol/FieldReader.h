#pragma once
// FieldReader: the reading side of a message declaration's field visitor. It takes the arguments of one
// message (or one nested record) in declared order and refuses anything that does not match: a missing or
// extra argument, another kind, a text or list out of bounds, an enum value outside its range.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "realtime/protocol/FieldRules.h"
#include "realtime/protocol/WireReader.h"

namespace realtime {

class FieldReader {
 public:
  // `count`: the arguments the sender wrote; `depth`: the containers around them; `field` is kept pointing
  // at the name of the field being read, so that a fault can name it.
  FieldReader(WireReader& reader, uint32_t count, size_t depth, const char** field)
      : _reader(reader), _left(count), _depth(depth), _field(field) {}

  void operator()(const char* name, int32_t& v) { Begin(name), v = _reader.ReadInt(); }
  void operator()(const char* name, uint8_t& v) { Begin(name), v = _reader.ReadByte(); }
  void operator()(const char* name, bool& v) { Begin(name), v = _reader.ReadBool(); }
  void operator()(const char* name, float& v) { Begin(name), v = _reader.ReadFloat(); }
  void operator()(const char* name, Vector3& v) { Begin(name), v = _reader.ReadVector3(); }
  void operator()(const char* name, Rotation& v) { Begin(name), v = _reader.ReadRotation(); }
  void operator()(const char* name, Value& v) { Begin(name), v = _reader.ReadValue(_depth); }
  void operator()(const char* name, Properties& v);
  void operator()(const char* name, std::string& v, TextRule rule);
  void operator()(const char* name, std::vector<std::string>& v, TextRule rule, size_t maxItems);

  template <typename E>
  requires std::is_enum_v<E>
  void operator()(const char* name, E& v, E last) {
    Begin(name);
    const uint8_t raw = _reader.ReadByte();
    if (raw > static_cast<uint8_t>(last)) Fail("value out of range");
    v = static_cast<E>(raw);
  }

  // A list of records, each an array of its own declared fields.
  template <typename T>
  void operator()(const char* name, std::vector<T>& v, size_t maxItems) {
    Begin(name);
    const uint32_t n = _reader.ReadArrayHeader();
    if (n > maxItems) Fail("too many items");
    v.clear();
    v.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      FieldReader record(_reader, _reader.ReadArrayHeader(), _depth + 2, _field);
      T::Fields(v.emplace_back(), record);
      record.Finish();
      *_field = name;
    }
  }

  // Every argument the sender wrote must have been declared.
  void Finish() const;

 private:
  void Begin(const char* name);
  [[noreturn]] static void Fail(const char* why);

  WireReader& _reader;
  uint32_t _left;
  size_t _depth;
  const char** _field;
};

}  // namespace realtime
