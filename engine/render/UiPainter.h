#pragma once
// UiPainter: the 2D pass. Fills quads (solid or with an image, fully or partly), sets text and clips, all
// into the frame's Dear ImGui draw list, on top of the 3D scene. Coordinates are pixels, origin top-left.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/FillMethod.h"
#include "engine/render/Quad2D.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextLayoutCache.h"
#include "engine/render/TextStyle.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class TextureCache;

class UiPainter {
 public:
  UiPainter(ImDrawList* drawList, ImFont* regular, ImFont* bold, TextureCache& textures);

  // `sprite` is an image path ("" for a solid fill). `fill` in 0..1 cuts the quad by `method`.
  void FillQuad(const Quad2D& quad, Color color, const std::string& sprite = {}, float fill = 1.0f,
                FillMethod method = FillMethod::Horizontal);
  // Sets `text` inside the box (its rotation is ignored; text stays upright).
  void DrawText(const Quad2D& box, const TextStyle& style, std::string_view text);
  // The same, breaking the text into lines only when `cache` does not hold them already (labels drawn
  // every frame keep one).
  void DrawText(const Quad2D& box, const TextStyle& style, std::string_view text, TextLayoutCache& cache);
  // Width of `text` in pixels.
  float MeasureText(bool bold, float size, std::string_view text) const;

  // Limits drawing to a screen rectangle until the matching PopClip (nested clips intersect).
  void PushClip(Vec2 min, Vec2 max);
  void PopClip();

 private:
  void DrawLines(const Quad2D& box, const TextStyle& style, const std::vector<TextLayout::Line>& lines);
  void Fan(const Quad2D& quad, Color color, unsigned texture, float fill);
  void UvQuad(const Quad2D& quad, Color color, unsigned texture, float u0, float v0, float u1, float v1);

  ImDrawList* _drawList;
  ImFont* _regular;
  ImFont* _bold;
  TextureCache& _textures;
};

}  // namespace engine
