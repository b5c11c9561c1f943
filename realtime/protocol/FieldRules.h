#pragma once
// FieldRules: the constraints a declared text field carries on top of its kind.

#include <cstdint>

namespace realtime {

enum class TextRule : uint8_t {
  Name,          // 1 to kMaxNameBytes bytes: version text, room, template and property names
  NameOrEmpty,   // 0 to kMaxNameBytes bytes: nicknames
  OptionalName,  // nil on the wire for an empty text, else a Name: the room a creator may leave unnamed
  Text,          // any text the codec accepts: human-readable messages
};

}  // namespace realtime
