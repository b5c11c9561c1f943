/*
 * Turns quads and text into geometry appended to one ImGui draw list, so the order of calls is the
 * order of painting. FillQuad settles the fill and the texture, then leaves the vertices to UvQuad
 * or, for a partial radial fill, to Fan. DrawText takes its lines from a cache, refilled through
 * TextLayout with MeasureText as the ruler, and DrawLines places the runs.
 */
#include "engine/render/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Channels are clamped before packing because a value above 1 would spill into the neighbouring
// byte; 0.5 becomes 128.
ImU32 ToImColor(Color c) {
  auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImVec2 ToIm(Vec2 v) {
  return {v.x, v.y};
}

}  // namespace

UiPainter::UiPainter(ImDrawList* drawList, ImFont* regular, ImFont* bold, TextureCache& textures)
    : _drawList(drawList), _regular(regular), _bold(bold), _textures(textures) {}

void UiPainter::FillQuad(const Quad2D& quad, Color color, const std::string& sprite, float fill,
                         FillMethod method) {
  // NaN would pass through clamp unchanged, so it is turned into 0 first and draws nothing.
  fill = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0.0f || color.a <= 0.0f) return;
  unsigned texture = 0;
  if (!sprite.empty()) {
    // An image that cannot be loaded leaves the texture at 0, and the quad is painted as a solid
    // fill.
    if (const Texture* t = _textures.Get(sprite)) texture = t->Id();
  }
  switch (method) {
    case FillMethod::Horizontal: {
      // Shape and texture coordinates shrink together, so the image is cropped, not squeezed: at
      // fill 0.25, u runs from 0 to 0.25.
      Quad2D part{quad.origin, quad.axisX * fill, quad.axisY};
      UvQuad(part, color, texture, 0, 0, fill, 1);
      break;
    }
    case FillMethod::Vertical: {  // grows from the bottom edge
      // At fill 0.25 the part starts three quarters along axisY, and v runs from 0.75 to 1.
      Quad2D part{quad.At(0, 1.0f - fill), quad.axisX, quad.axisY * fill};
      UvQuad(part, color, texture, 0, 1.0f - fill, 1, 1);
      break;
    }
    case FillMethod::Radial360:
      if (fill >= 1.0f) {
        UvQuad(quad, color, texture, 0, 0, 1, 1);
      } else {
        Fan(quad, color, texture, fill);
      }
      break;
  }
}

void UiPainter::UvQuad(const Quad2D& q, Color color, unsigned texture, float u0, float v0, float u1,
                       float v1) {
  const ImU32 col = ToImColor(color);
  // The texture is pushed before reserving, since a texture change can open a new draw command and
  // PrimReserve counts its indices into the current one.
  if (texture) _drawList->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)));
  // Solid fills sample the font atlas's white pixel, which leaves the vertex colour unchanged.
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  auto uv = [&](float u, float v) { return texture ? ImVec2(u, v) : white; };
  _drawList->PrimReserve(6, 4);
  // Read only after PrimReserve, which may restart the vertex numbering when 16-bit indices would
  // run out.
  const auto base = static_cast<ImDrawIdx>(_drawList->_VtxCurrentIdx);
  _drawList->PrimWriteVtx(ToIm(q.At(0, 0)), uv(u0, v0), col);
  _drawList->PrimWriteVtx(ToIm(q.At(1, 0)), uv(u1, v0), col);
  _drawList->PrimWriteVtx(ToIm(q.At(1, 1)), uv(u1, v1), col);
  _drawList->PrimWriteVtx(ToIm(q.At(0, 1)), uv(u0, v1), col);
  for (int i : {0, 1, 2, 0, 2, 3}) _drawList->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
  if (texture) _drawList->PopTextureID();
}

void UiPainter::Fan(const Quad2D& q, Color color, unsigned texture, float fill) {
  // Clockwise from the top centre. Between the corners the edge is straight, so one triangle per stretch
  // between consecutive break angles covers the slice exactly.
  const float sweep = fill * 2.0f * kPi;
  std::array<float, 6> angles{};  // the start, up to four corners, the end
  std::size_t count = 1;
  for (float corner : {0.25f, 0.75f, 1.25f, 1.75f}) {
    // At fill 0.5 the sweep is pi, so the corners at 0.25 pi and 0.75 pi are kept; with start and
    // end that makes four angles and three triangles.
    if (corner * kPi < sweep) angles[count++] = corner * kPi;
  }
  angles[count++] = sweep;
  auto edge = [](float a) {
    const float dx = std::sin(a), dy = -std::cos(a);
    // Stretches the direction until its larger component is 0.5, which lands on the unit square's
    // border: angle 0 gives (0.5, 0), pi/4 gives (1, 0).
    const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return Vec2{0.5f + dx * t, 0.5f + dy * t};
  };
  const ImU32 col = ToImColor(color);
  if (texture) _drawList->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)));
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  const int triangles = static_cast<int>(count) - 1;
  // Triangles share no vertices, so both counts are equal; they must match what the loop writes.
  _drawList->PrimReserve(triangles * 3, triangles * 3);
  for (int i = 0; i < triangles; ++i) {
    const auto base = static_cast<ImDrawIdx>(_drawList->_VtxCurrentIdx);
    for (Vec2 uv : {Vec2{0.5f, 0.5f}, edge(angles[i]), edge(angles[i + 1])}) {
      _drawList->PrimWriteVtx(ToIm(q.At(uv.x, uv.y)), texture ? ToIm(uv) : white, col);
    }
    for (int k = 0; k < 3; ++k) _drawList->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
  }
  if (texture) _drawList->PopTextureID();
}

float UiPainter::MeasureText(bool bold, float size, std::string_view text) const {
  ImFont* font = bold ? _bold : _regular;
  // No width limit and no wrapping: line breaking belongs to TextLayout. Passing both ends means
  // the view needs no terminator.
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

void UiPainter::DrawText(const Quad2D& box, const TextStyle& style, std::string_view text) {
  // An empty cache never matches, so this overload lays the text out on each call that draws
  // something.
  TextLayoutCache once;
  DrawText(box, style, text, once);
}

void UiPainter::DrawText(const Quad2D& box, const TextStyle& style, std::string_view text,
                         TextLayoutCache& cache) {
  if (text.empty() || style.color.a <= 0.0f || style.size <= 0.0f) return;
  const float width = box.Width();
  if (!cache.Matches(text, style, width, _regular)) {
    cache.Store(text, style, width, _regular,
                TextLayout::Layout(text, style, width, [&](bool bold, std::string_view s) {
                  return MeasureText(bold, style.size, s);
                }));
  }
  DrawLines(box, style, cache.Lines());
}

void UiPainter::DrawLines(const Quad2D& box, const TextStyle& style,
                          const std::vector<TextLayout::Line>& lines) {
  const float width = box.Width(), height = box.Height();
  const float lineHeight = style.size * style.lineSpacing;
  const float total = lineHeight * static_cast<float>(lines.size());
  float y = 0.0f;
  // Three lines of 32 pixels in a box 200 high start at 52 for Middle and 104 for Bottom; text
  // taller than the box gets a negative start.
  if (style.vertical == VerticalAlign::Middle) y = (height - total) * 0.5f;
  if (style.vertical == VerticalAlign::Bottom) y = height - total;
  const ImU32 col = ToImColor(style.color);
  for (const TextLayout::Line& line : lines) {
    const float x = TextLayout::AlignX(line, style.horizontal, width);
    for (const TextLayout::Run& run : line.runs) {
      ImFont* font = run.bold ? _bold : _regular;
      // Whole-pixel positions keep the glyphs from blurring.
      const ImVec2 at(std::round(box.origin.x + x + run.x), std::round(box.origin.y + y));
      _drawList->AddText(font, style.size, at, col, run.text.data(), run.text.data() + run.text.size());
    }
    y += lineHeight;
  }
}

void UiPainter::PushClip(Vec2 min, Vec2 max) {
  _drawList->PushClipRect(ToIm(min), ToIm(max), true);
}

void UiPainter::PopClip() {
  _drawList->PopClipRect();
}

}  // namespace engine
