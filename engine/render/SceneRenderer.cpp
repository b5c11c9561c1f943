/*
 * Turns the components of the open scenes into one frame's draw calls. Draw runs Collect, which
 * copies what the enabled components show into four lists kept between frames, then hands those
 * lists to the Renderer in a fixed order. Labels skip the lists: DrawLabels walks the scenes a
 * second time and paints straight into the renderer's 2D pass. Draw begins the frame but doesn't
 * end it, so the caller can still add UI on top before EndFrame.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/core/World.h"
#include "engine/render/BillboardRenderer.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/GroundRing.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticMeshRenderer.h"
#include "engine/render/WorldLabel.h"

namespace engine {

void SceneRenderer::RegisterComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<BillboardRenderer>("BillboardRenderer");
  registry.Register<CameraComponent>("Camera");
  registry.Register<GroundRing>("GroundRing");
  registry.Register<WorldLabel>("WorldLabel");
}

// Without a main camera it empties all four lists, so the accessors don't show the previous
// frame's objects, and leaves `camera` and `clear` as the caller set them.
bool SceneRenderer::Collect(World& world, Camera& camera, Color& clear) {
  _solids.clear();
  _rings.clear();
  CameraComponent* main = CameraComponent::Main(world);
  if (!main) {
    _billboards.clear();
    _statics.clear();
    return false;
  }
  camera = main->View();
  clear = main->clearColor;
  // Billboards are written over the kept entries, so their texture names reuse their storage.
  std::size_t billboards = 0;
  std::size_t statics = 0;
  SceneManager& scenes = world.Scenes();
  auto gather = [&](const Scene& scene) {
    scene.AnyOfType<StaticMeshRenderer>([&](StaticMeshRenderer& s) {
      if (!s.Enabled() || !s.mesh) return false;
      // Slots are reused by index: with 3 entries kept and 2 meshes found, slots 0 and 1 are
      // overwritten and the resize at the end drops the third.
      if (statics == _statics.size()) _statics.emplace_back();
      StaticDraw& draw = _statics[statics++];
      // Skipping an equal pointer saves the reference count updates for a mesh that stays from
      // frame to frame.
      if (draw.mesh != s.mesh) draw.mesh = s.mesh;
      draw.model = s.GetTransform().LocalToWorld();
      return false;
    });
    scene.AnyOfType<GroundRing>([&](GroundRing& r) {
      if (r.Enabled() && r.radius > 0)
        _rings.push_back({r.GetTransform().Position(), r.radius, r.width, r.color, r.fill, r.heightRange});
      return false;
    });
    scene.AnyOfType<MeshRenderer>([&](MeshRenderer& m) {
      if (m.Enabled()) _solids.push_back({m.GetShape(), m.GetTransform().LocalToWorld(), m.color, m.tint});
      return false;
    });
    scene.AnyOfType<BillboardRenderer>([&](BillboardRenderer& b) {
      if (!b.Enabled()) return false;
      if (billboards == _billboards.size()) _billboards.emplace_back();
      BillboardDraw& draw = _billboards[billboards++];
      draw.position = b.GetTransform().Position();
      draw.size = b.size;
      draw.color = b.color;
      draw.texture = b.texture;
      return false;
    });
  };
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) gather(*scenes.SceneAt(i));
  gather(scenes.PersistentScene());
  // Trims what a fuller frame left behind. For the statics this also releases the mesh pointers,
  // which would otherwise keep a removed mesh's data, and so its GPU copy, alive.
  _billboards.resize(billboards);
  _statics.resize(statics);
  return true;
}

void SceneRenderer::Draw(World& world, Renderer& renderer, float dt) {
  Camera camera;
  Color clear{0, 0, 0, 1};
  const bool hasCamera = Collect(world, camera, clear);
  renderer.BeginFrame(clear, dt);
  // The frame has already begun, so the window is cleared and Ui() can be used even without a
  // camera.
  if (!hasCamera) return;
  renderer.DrawStatic(camera, _statics);
  renderer.DrawSolids(camera, _solids);
  renderer.DrawBillboards(camera, _billboards);
  renderer.DrawGroundRings(camera, _rings);
  DrawLabels(world, renderer, camera);
}

void SceneRenderer::DrawLabels(World& world, Renderer& renderer, const Camera& camera) {
  const auto width = static_cast<float>(renderer.Width()), height = static_cast<float>(renderer.Height());
  UiPainter& painter = renderer.Ui();
  auto draw = [&](WorldLabel& label) {
    if (!label.Enabled()) return false;
    Vec2 at;
    if (!camera.WorldToScreen(label.GetTransform().Position() + label.offset, width, height, at))
      return false;
    float top = at.y;
    if (!label.text.empty()) {
      TextStyle style;
      style.size = label.fontSize;
      style.color = label.color;
      style.bold = label.bold;
      style.wrap = false;
      style.horizontal = HorizontalAlign::Center;
      style.vertical = VerticalAlign::Bottom;
      // The box is centred on the point and ends at it. With font size 20 and the point at (500,
      // 300) it spans x 300 to 700 and y 274 to 300. Wrapping is off, so 400 only sets the centre
      // line.
      const float boxWidth = 400.0f, boxHeight = label.fontSize * 1.3f;
      painter.DrawText(Quad2D::FromRect(at.x - boxWidth * 0.5f, at.y - boxHeight, boxWidth, boxHeight), style,
                       label.text, label.Layout());
      top = at.y + 2.0f;
    }
    // A negative `bar` hides the bar, while 0 still draws its background. It hangs 2 pixels below
    // the point under a text, or starts right at the point without one.
    if (label.bar >= 0.0f) {
      const Quad2D back =
          Quad2D::FromRect(at.x - label.barSize.x * 0.5f, top, label.barSize.x, label.barSize.y);
      painter.FillQuad(back, label.barBack);
      painter.FillQuad(back, label.barColor, {}, label.bar);
    }
    return false;
  };
  SceneManager& scenes = world.Scenes();
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) scenes.SceneAt(i)->AnyOfType<WorldLabel>(draw);
  scenes.PersistentScene().AnyOfType<WorldLabel>(draw);
}

}  // namespace engine
