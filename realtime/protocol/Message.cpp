/*
 * Reads generic message arguments by position and converts property maps to table values and back.
 */
#include "realtime/protocol/Message.h"

namespace realtime {

const Value& Message::Arg(size_t index) const {
  static const Value null;
  return index < args.size() ? args[index] : null;
}

Value PropertiesToValue(const Properties& properties) {
  Value::Table table;
  table.reserve(properties.size());
  for (const auto& [key, value] : properties) table.emplace_back(Value(key), value);
  return Value(std::move(table));
}

// A non-table fails with `out` untouched; a key that is not a string, is empty or exceeds 128
// bytes fails with the earlier entries left in `out`. A repeated key keeps its last value.
bool ValueToProperties(const Value& value, Properties* out) {
  if (!value.Is(ValueKind::Table)) return false;
  out->clear();
  for (const auto& [key, v] : value.AsTable()) {
    if (!key.Is(ValueKind::String) || key.AsString().empty() || key.AsString().size() > kMaxNameBytes)
      return false;
    (*out)[key.AsString()] = v;
  }
  return true;
}

}  // namespace realtime
