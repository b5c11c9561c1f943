#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  const float m = std::clamp(match, 0.0f, 1.0f);
  // Blend in log space so that halving one side and doubling the other cancels out.
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

}  // namespace engine
