#pragma once
// Text: a label. fontSize is in canvas units (scaled with the canvas); "\n" breaks lines, "<b>..</b>" is
// bold; alignment is "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
// "LowerLeft", "LowerCenter" or "LowerRight".

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/render/TextLayoutCache.h"
#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;
  std::string alignment = "UpperLeft";
  bool wrap = true;
  bool bold = false;
  float lineSpacing = 1.0f;

  static void Fields(FieldVisitor& f, Text& c) {
    f("Text", c.text);
    f("FontSize", c.fontSize);
    f("Color", c.color);
    f("Alignment", c.alignment);
    f("Wrap", c.wrap);
    f("Bold", c.bold);
    f("LineSpacing", c.lineSpacing);
    f("RaycastTarget", c.raycastTarget);
  }

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  TextStyle Style(float scale) const;
  void Draw(UiPainter& painter, const Quad2D& quad, const UiDrawContext& context) const override;

 private:
  mutable TextLayoutCache _lines;  // drawing keeps the last line breaks; not part of the label's state
};

}  // namespace engine
