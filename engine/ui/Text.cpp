/*
 * Builds a text style from the label's fields and draws with it, handing the painter a line cache
 * kept between draws.
 */
#include "engine/ui/Text.h"

#include "engine/render/UiPainter.h"

namespace engine {

TextStyle Text::Style(float scale) const {
  TextStyle style;
  style.size = fontSize * scale;
  style.wrap = wrap;
  style.bold = bold;
  style.lineSpacing = lineSpacing;
  // The start and end of the name are matched separately, so an unmatched half keeps TextStyle's
  // own default.
  const std::string_view a = alignment;
  if (a.starts_with("Middle")) style.vertical = VerticalAlign::Middle;
  if (a.starts_with("Lower")) style.vertical = VerticalAlign::Bottom;
  if (a.ends_with("Center")) style.horizontal = HorizontalAlign::Center;
  if (a.ends_with("Right")) style.horizontal = HorizontalAlign::Right;
  return style;
}

void Text::Draw(UiPainter& painter, const Quad2D& quad, const UiDrawContext& context) const {
  TextStyle style = Style(context.scale);
  style.color = Final(context);
  painter.DrawText(quad, style, text, _lines);
}

}  // namespace engine
