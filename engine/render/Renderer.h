#pragma once
// Renderer: draws one frame into the window: lit solids and billboards seen through a Camera, then the 2D
// UI pass (UiPainter) on top. Frame: BeginFrame -> DrawSolids / DrawBillboards -> Ui() -> EndFrame ->
// (ReadFrame for a screenshot) -> Window::Swap.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Shape.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiPainter.h"

namespace engine {

class Window;

struct SolidDraw {
  Shape shape = Shape::Box;
  Mat4 model;                    // local to world
  Color color = Color::White();  // the material's colour
  Color tint = Color::White();   // per object, multiplied in (team colours, hit flashes)
};

struct BillboardDraw {
  Vec3 position;
  Vec2 size{1, 1};  // world units
  Color color = Color::White();
  std::string texture;  // image path, "" for a solid quad
};

struct DirectionalLight {
  Vec3 direction{-0.35f, -1.0f, 0.25f};  // where the light travels
  Color color = Color::White();
  float ambient = 0.35f;  // share of the colour that stays in shadow
};

struct RendererOptions {
  FontFiles fonts;
  std::filesystem::path contentRoot;  // resolves relative image paths
};

class Renderer {
 public:
  // Needs an open Window (its GL context current).
  static std::unique_ptr<Renderer> Create(Window& window, const RendererOptions& options, std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void BeginFrame(Color clear, float dt);
  void DrawSolids(const Camera& camera, std::span<const SolidDraw> solids);
  void DrawBillboards(const Camera& camera, std::span<const BillboardDraw> billboards);
  // The 2D pass of the current frame; valid from BeginFrame to EndFrame.
  UiPainter& Ui();
  void EndFrame();
  // Waits until the GPU has finished the frame (benchmarks measure whole frames with it).
  void Finish() const;
  // The frame just finished, read back from the GPU (call after EndFrame, before Swap).
  Bitmap ReadFrame() const;

  int Width() const { return _width; }
  int Height() const { return _height; }
  DirectionalLight& Light() { return _light; }
  TextureCache& Textures() { return _textures; }

 private:
  explicit Renderer(Window& window, const RendererOptions& options);
  bool Init(std::string& error);

  Window& _window;
  RendererOptions _options;
  std::unique_ptr<ImGuiLayer> _imgui;
  ShaderProgram _solidShader;
  ShaderProgram _billboardShader;
  std::map<Shape, std::unique_ptr<GpuMesh>> _meshes;
  // Uniform locations, looked up once when the shaders are built.
  struct SolidUniforms {
    int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1;
  } _solidUniforms;
  struct BillboardUniforms {
    int viewProj = -1, right = -1, up = -1, texture = -1, center = -1, size = -1, color = -1;
  } _billboardUniforms;
  // DrawSolids' batches, one per shape, and the see-through solids; emptied, not freed, each frame.
  std::map<Shape, std::vector<SolidInstance>> _opaqueBatches;
  std::vector<std::pair<const SolidDraw*, SolidInstance>> _clearBatch;
  unsigned _quadVao = 0;
  unsigned _quadVbo = 0;
  unsigned _instanceVbo = 0;
  unsigned _whiteTexture = 0;
  TextureCache _textures;
  std::optional<UiPainter> _painter;
  DirectionalLight _light;
  int _width = 0;
  int _height = 0;
};

}  // namespace engine
