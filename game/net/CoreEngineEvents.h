#pragma once
// CoreEngineEvents: the top-level codes of object-addressed events and the network-destroy request.

#include <cstdint>

namespace game {

struct CoreEngineEvents {
  static constexpr uint8_t SendEventParameters = 100;  // [int32 listener id, byte sub-code, parameter]
  static constexpr uint8_t SendEvent = 101;            // [int32 listener id, byte sub-code]
  static constexpr uint8_t NetworkDestroy = 102;       // a sub-code carried by SendEvent
};

}  // namespace game
