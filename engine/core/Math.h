#pragma once
// Math: the engine's own small vector library (no outside math library).

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

}  // namespace engine
