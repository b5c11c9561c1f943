/*
 * Eases tween progress with one formula per curve, clamping first so that overshooting time rests
 * at the curve's end.
 */
#include "engine/timing/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InQuad:
      return t * t;
    case Ease::InOutSine:
      return (1.0f - std::cos(pi * t)) * 0.5f;
    case Ease::OutSine:
      return std::sin(t * pi * 0.5f);
    case Ease::InOutQuad:
      // Two parabolas meet at 0.5: t = 0.25 gives 0.125, t = 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) * 0.5f;
  }
  return t;
}

}  // namespace engine
