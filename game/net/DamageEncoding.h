#pragma once
// DamageEncoding: damage travels in events as an int32 of hundredths, truncated toward zero, so a damage
// below 0.01 arrives as 0. Values past the int32 range are clamped and a NaN sends 0, rather than
// overflowing the conversion.

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

class DamageEncoding {
 public:
  static int32_t Encode(float damage) {
    const float scaled = damage * 100.0f;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483520.0f) return std::numeric_limits<int32_t>::max();  // the largest float below 2^31
    if (scaled <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);  // truncates toward zero
  }
  static float Decode(int32_t encoded) { return static_cast<float>(encoded) / 100.0f; }
};

}  // namespace game
