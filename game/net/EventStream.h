#pragma once
// EventStream: a write-only sequence of values that becomes an event's array content, read back by the
// receiver in writing order.

#include <utility>

#include "game/base/NetValue.h"

namespace game {

class EventStream {
 public:
  EventStream& Write(NetValue value) {
    _values.push_back(std::move(value));
    return *this;
  }
  const NetValue::Array& Values() const { return _values; }
  NetValue ToValue() const { return NetValue(_values); }

 private:
  NetValue::Array _values;
};

}  // namespace game
