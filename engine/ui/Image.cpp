/*
 * Draws a quad in the tinted colour with an optional sprite, cut to a fill amount held within
 * 0..1.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/UiPainter.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(UiPainter& painter, const Quad2D& quad, const UiDrawContext& context) const {
  // An unrecognised name falls back to Horizontal.
  const FillMethod method = FillMethodFromName(fillMethod).value_or(FillMethod::Horizontal);
  painter.FillQuad(quad, Final(context), sprite, _fillAmount, method);
}

}  // namespace engine
