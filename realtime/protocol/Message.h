#pragma once
// Message: one decoded protocol message, an operation code followed by typed arguments.

#include <string>
#include <vector>

#include "realtime/protocol/Protocol.h"
#include "realtime/protocol/Value.h"

namespace realtime {

struct Message {
  Op op = Op::Hello;
  std::vector<Value> args;

  // Typed argument access; a missing argument or one of another kind reads as false/null.
  bool Has(size_t index, ValueKind kind) const { return index < args.size() && args[index].Is(kind); }
  const Value& Arg(size_t index) const;
};

Value PropertiesToValue(const Properties& properties);
// False when the value is not a table with string keys of bounded length.
bool ValueToProperties(const Value& value, Properties* out);

}  // namespace realtime
