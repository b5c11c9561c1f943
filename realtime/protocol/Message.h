#pragma once
// Message: the generic form of one protocol message, an operation code followed by untyped arguments. The
// service and its client speak the declared messages of Messages.h; this form is for tools and tests that
// inspect or craft arbitrary traffic.

#include <vector>

#include "realtime/protocol/Protocol.h"
#include "realtime/protocol/Value.h"

namespace realtime {

struct Message {
  Op op = Op::Hello;
  std::vector<Value> args;
};

}  // namespace realtime
