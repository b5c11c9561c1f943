#pragma once
// Image: a UI rectangle filled with a colour or a picture (sprite, a path under content/), optionally only
// partly (FillAmount 0..1 cut by FillMethod: "Horizontal", "Vertical" or "Radial360").

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/render/FillMethod.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  std::string sprite;
  std::string fillMethod = "Horizontal";

  static void Fields(FieldVisitor& f, Image& c) {
    f("Color", c.color);
    f("Sprite", c.sprite);
    f("FillAmount", c._fillAmount);
    f("FillMethod", c.fillMethod);
    f("RaycastTarget", c.raycastTarget);
    if (f.Reading()) c.SetFillAmount(c._fillAmount);
  }

  float FillAmount() const { return _fillAmount; }
  // Clamped to 0..1 (NaN reads as 0).
  void SetFillAmount(float amount);

  void Draw(UiPainter& painter, const Quad2D& quad, const UiDrawContext& context) const override;

 private:
  float _fillAmount = 1.0f;
};

}  // namespace engine
