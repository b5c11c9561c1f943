#pragma once
// Graphic: something a UI element draws (Image, Text), with a colour and whether it catches pointers.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Quad2D.h"

namespace engine {

class UiPainter;

struct UiDrawContext {
  float alpha = 1.0f;           // from the enclosing canvas groups
  Color tint = Color::White();  // from a widget's state (pressed, disabled)
  float scale = 1.0f;           // pixels per canvas unit
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  virtual void Draw(UiPainter& painter, const Quad2D& quad, const UiDrawContext& context) const = 0;

 protected:
  Color Final(const UiDrawContext& context) const {
    return {color.r * context.tint.r, color.g * context.tint.g, color.b * context.tint.b,
            color.a * context.tint.a * context.alpha};
  }
};

}  // namespace engine
