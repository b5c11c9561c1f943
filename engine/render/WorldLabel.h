#pragma once
// WorldLabel: a screen-space label anchored at a world point above its object (names, floating texts, life
// bars). It is drawn upright at a fixed pixel size wherever the main camera sees that point, under the UI.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/TextLayoutCache.h"

namespace engine {

class WorldLabel : public Component {
 public:
  std::string text;
  float fontSize = 22.0f;  // pixels
  Color color = Color::White();
  bool bold = true;
  Vec3 offset{0, 2.4f, 0};  // world units from the object's position
  float bar = -1.0f;        // fill of a bar under the text, 0..1; negative: no bar
  Vec2 barSize{64, 8};      // pixels
  Color barColor{0.2f, 0.85f, 0.3f, 1};
  Color barBack{0, 0, 0, 0.6f};

  static void Fields(FieldVisitor& f, WorldLabel& c) {
    f("Text", c.text);
    f("FontSize", c.fontSize);
    f("Color", c.color);
    f("Bold", c.bold);
    f("Offset", c.offset);
    f("Bar", c.bar);
    f("BarSize", c.barSize);
    f("BarColor", c.barColor);
    f("BarBack", c.barBack);
  }

  // The label's lines, kept between frames by the renderer.
  TextLayoutCache& Layout() { return _layout; }

 private:
  TextLayoutCache _layout;
};

}  // namespace engine
