// The match-scene passes drawn for real: merged static meshes and their GPU copies, ground rings over the
// scene's depth, and world labels in the 2D pass.
#include <gtest/gtest.h>

#include "tests/engine/render/GlDriverPin.h"

#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/GroundRing.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/StaticMeshRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldLabel.h"

namespace engine {
namespace {

int Distance(Pixel p, Color c) {
  auto d = [](std::uint8_t v, float want) {
    return std::abs(static_cast<int>(v) - static_cast<int>(want * 255));
  };
  // The worst channel decides, so one wrong channel cannot be averaged away by two good ones.
  return std::max({d(p.r, c.r), d(p.g, c.g), d(p.b, c.b)});
}

// An upward-facing square of `half` at height `y`, and (optionally) its box sides down to 0.
void AddTop(StaticMeshData& mesh, float x, float z, float half, float y, Color c) {
  // Indices count from the vertices already in the mesh. A second square added to the same mesh
  // uses 4 to 7, not 0 to 3.
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  // Adding 0.5 rounds to the nearest value: 0.5 gives 128, while Distance wants 127. The tolerance
  // of 3 in the tests covers that step.
  auto channel = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
  const std::uint8_t rgba[4] = {channel(c.r), channel(c.g), channel(c.b), 255};
  // Counter-clockwise seen from above (cross(b - a, c - a) points up).
  const Vec3 corners[4] = {
      {x - half, y, z - half}, {x - half, y, z + half}, {x + half, y, z + half}, {x + half, y, z - half}};
  for (Vec3 p : corners) mesh.vertices.push_back({p, {0, 1, 0}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
  // Two triangles share the diagonal from corner 0 to corner 2 and keep the corners' winding.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

class ScenePassesTest : public ::testing::Test {
 protected:
  // The driver must be chosen before the first window starts SDL's video system.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    std::string error;
    window = Window::Open({"test", 320, 240, true, false, true}, error);
    ASSERT_NE(window, nullptr) << error;
    renderer = Renderer::Create(*window, {{}, ARENA_CONTENT_DIR}, error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->Light() = {{0, -1, 0}, Color::White(), 0.35f};
    camera.position = {0, 10, 0};  // straight down: +X is screen right, -Z screen down, ~20.8 px a unit
    camera.target = {0, 0, 0};
  }

  // Renders one complete frame and returns its pixels. Rings come after the static meshes because
  // they are painted onto the scene depth those leave behind. The pixels are read before the swap,
  // after which the back buffer is undefined.
  Bitmap Draw(std::span<const StaticDraw> statics, std::span<const RingDraw> rings = {}) {
    renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
    renderer->DrawStatic(camera, statics);
    renderer->DrawGroundRings(camera, rings);
    renderer->EndFrame();
    Bitmap frame = renderer->ReadFrame();
    window->Swap();
    return frame;
  }
  Pixel At(const Bitmap& frame, Vec3 world) {
    Vec2 s;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns a Pixel.
    EXPECT_TRUE(camera.WorldToScreen(world, 320, 240, s));
    return frame.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // Declared before the renderer so that it is destroyed after it.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  Camera camera;
};

TEST_F(ScenePassesTest, StaticMeshesDrawWithTheirColoursAndTheirGpuCopiesGoWithTheirData) {
  auto mesh = std::make_shared<StaticMeshData>();
  // Ground 40 units wide fills the view; the red square is 2 wide, centred at x = 3 and one unit
  // higher.
  AddTop(*mesh, 0, 0, 20, 0, {0, 0.5f, 0});
  AddTop(*mesh, 3, 0, 1, 1, {1, 0, 0});
  StaticDraw draw{mesh, Mat4::Identity()};
  Bitmap frame = Draw({&draw, 1});
  EXPECT_LE(Distance(At(frame, {-3, 0, 0}), {0, 0.5f, 0}), 3);
  EXPECT_LE(Distance(At(frame, {3, 1, 0}), {1, 0, 0}), 3);
  EXPECT_EQ(renderer->StaticMeshCount(), 1u);
  // The model matrix moves the whole mesh.
  draw.model = Mat4::Translation({-6, 0, 0});
  frame = Draw({&draw, 1});
  EXPECT_LE(Distance(At(frame, {-3, 1, 0}), {1, 0, 0}), 3);
  EXPECT_EQ(renderer->StaticMeshCount(), 1u) << "drawn again from the same GPU copy";

  // Once the data is gone, so is its copy; new data (even at a reused address) is uploaded afresh.
  draw.mesh.reset();
  mesh.reset();
  Draw({});
  EXPECT_EQ(renderer->StaticMeshCount(), 0u);
  auto blue = std::make_shared<StaticMeshData>();
  AddTop(*blue, 0, 0, 20, 0, {0, 0, 1});
  StaticDraw again{blue, Mat4::Identity()};
  frame = Draw({&again, 1});
  EXPECT_LE(Distance(At(frame, {-3, 0, 0}), {0, 0, 1}), 3);
}

TEST_F(ScenePassesTest, RingsPaintTheGroundAroundThemAndNotWhatStandsHighAbove) {
  auto mesh = std::make_shared<StaticMeshData>();
  AddTop(*mesh, 0, 0, 20, 0, {0.5f, 0.5f, 0.5f});
  AddTop(*mesh, 0, 2, 0.6f, 3, {0.5f, 0.5f, 0.5f});  // a pillar top 3 above the ground, inside the ring
  const StaticDraw draw{mesh, Mat4::Identity()};
  // Radius 3 with a band of 0.3 puts the band between 2.7 and 3, so the probe at 2.9 is on it and
  // the one at 4 is outside. The pillar top at height 3 is above the reach of 1.5.
  const RingDraw ring{{0, 0, 0}, 3.0f, 0.3f, {1, 0, 0, 1}, 0.2f, 1.5f};
  // The same scene without the ring gives the reference for pixels that should or should not
  // change.
  const Bitmap plain = Draw({&draw, 1});
  const Bitmap ringed = Draw({&draw, 1}, {&ring, 1});

  const Pixel edge = At(ringed, {2.9f, 0, 0});
  EXPECT_GT(edge.r, 200);
  EXPECT_LT(edge.g, 60) << "the band at the edge is the ring's colour";
  const Pixel inside = At(ringed, {-1, 0, -1});
  // Blending 0.2 of red into the grey of 128 would give about 153: clearly above the plain ground,
  // yet well below the band's colour.
  EXPECT_GT(inside.r, At(plain, {-1, 0, -1}).r + 10) << "the inside is tinted";
  EXPECT_LT(inside.r, 200);
  EXPECT_EQ(At(ringed, {4, 0, 0}).r, At(plain, {4, 0, 0}).r) << "outside the radius nothing changes";
  EXPECT_EQ(At(ringed, {0, 3, 2}).r, At(plain, {0, 3, 2}).r)
      << "the pillar's top is out of the ring's height";

  // Many rings, overlapping ones too, all show.
  std::vector<RingDraw> many;
  // Centres run from x = -8 to 6.4. Half the view is about 7.7 units, so the first centre is off
  // screen, but its probe at -7.35 is visible.
  for (int i = 0; i < 10; ++i)
    many.push_back({{-8.0f + 1.6f * static_cast<float>(i), 0, -3}, 0.7f, 0.3f, {0, 0, 1, 1}, 0.0f, 1.5f});
  const Bitmap lots = Draw({&draw, 1}, many);
  // The probe at 0.65 lies in the band from 0.4 to 0.7. The ground's blue is about 128, so more
  // than 200 has to come from the ring.
  for (const RingDraw& r : many) EXPECT_GT(At(lots, r.center + Vec3(0.65f, 0, 0)).b, 200) << r.center.x;
}

TEST_F(ScenePassesTest, LabelsFollowTheirObjectsOnScreen) {
  World world;
  SceneRenderer::RegisterComponents(world.Registry());
  GameObject& eye = world.CreateObject("Camera");
  eye.GetTransform().SetPosition({0, 10, -0.001f});
  // The slight tilt keeps the view direction from being exactly parallel to the Y axis. Over 10
  // units down it moves 0.001 forward, which cancels the position's offset, so the camera still
  // looks at the origin.
  eye.GetTransform().SetForward({0, -1, 0.0001f});
  eye.AddComponent<CameraComponent>().clearColor = {0, 0, 0, 1};
  GameObject& floor = world.CreateObject("Floor");
  auto mesh = std::make_shared<StaticMeshData>();
  AddTop(*mesh, 0, 0, 20, 0, {0.2f, 0.2f, 0.2f});
  floor.AddComponent<StaticMeshRenderer>().mesh = mesh;
  GameObject& hero = world.CreateObject("Hero");
  auto& label = hero.AddComponent<WorldLabel>();
  // With no text, only the bar is left to probe.
  label.text = "";
  label.offset = {0, 0, 0};
  // Half of a 40 pixel bar is 20 pixels filled. The probes 10 pixels left and right of the
  // object's screen point fall in the middle of each half.
  label.bar = 0.5f;
  label.barSize = {40, 10};
  label.barColor = {0, 1, 0, 1};
  label.barBack = {1, 0, 0, 1};
  SceneRenderer scene;
  // One SceneRenderer draws both positions, so a label that stayed at its first place would fail
  // on the second pass.
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(3, 0, 2)}) {
    hero.GetTransform().SetPosition(at);
    // The test does not begin the frame itself; it only ends it once the scene has been drawn.
    scene.Draw(world, *renderer, 1.0f / 60);
    renderer->EndFrame();
    const Bitmap frame = renderer->ReadFrame();
    window->Swap();
    Vec2 s;
    ASSERT_TRUE(CameraComponent::Main(world)->View().WorldToScreen(at, 320, 240, s));
    const Pixel filled = frame.At(static_cast<int>(s.x) - 10, static_cast<int>(s.y) + 5);
    const Pixel empty = frame.At(static_cast<int>(s.x) + 10, static_cast<int>(s.y) + 5);
    EXPECT_GT(filled.g, 200) << "the filled half of the bar, at " << at.x;
    EXPECT_GT(empty.r, 200) << "the empty half, at " << at.x;
  }
}

}  // namespace
}  // namespace engine
