#pragma once
// Renderer: draws one frame into the window: lit solids and billboards seen through a Camera, then the 2D
// UI pass (UiPainter) on top. Frame: BeginFrame -> DrawStatic / DrawSolids / DrawBillboards ->
// DrawGroundRings -> Ui() -> EndFrame -> (ReadFrame for a screenshot) -> Window::Swap.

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
#include "engine/render/StaticGpuMesh.h"
#include "engine/render/StaticMeshData.h"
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

// A merged static mesh (an arena), uploaded on first sight and kept while `mesh` lives.
struct StaticDraw {
  std::shared_ptr<const StaticMeshData> mesh;
  Mat4 model;
};

// A ring painted on the surfaces around `center` (see GroundRing).
struct RingDraw {
  Vec3 center;
  float radius = 3.0f;
  float width = 0.25f;
  Color color = Color::White();
  float fill = 0.18f;
  float heightRange = 1.5f;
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
  // Merged static meshes, one draw each; their GPU copies are made once and dropped with their data.
  void DrawStatic(const Camera& camera, std::span<const StaticDraw> meshes);
  void DrawSolids(const Camera& camera, std::span<const SolidDraw> solids);
  void DrawBillboards(const Camera& camera, std::span<const BillboardDraw> billboards);
  // Paints rings onto what has been drawn so far, through a copy of its depth (call after the scene); each
  // ring costs only the pixels of its own screen rectangle.
  void DrawGroundRings(const Camera& camera, std::span<const RingDraw> rings);
  // GPU copies of static meshes held now.
  std::size_t StaticMeshCount() const { return _staticMeshes.size(); }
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
  // Width over height of the frame (1 before the first one).
  float Aspect() const;
  // The camera's view-projection and the light, for the lit passes; the pass's shader is in use.
  void SetLitUniforms(const Camera& camera, int viewProj, int lightDir, int lightColor, int ambient);
  explicit Renderer(Window& window, const RendererOptions& options);
  bool Init(std::string& error);

  Window& _window;
  RendererOptions _options;
  std::unique_ptr<ImGuiLayer> _imgui;
  ShaderProgram _solidShader;
  ShaderProgram _billboardShader;
  ShaderProgram _staticShader;
  ShaderProgram _ringShader;
  std::map<Shape, std::unique_ptr<GpuMesh>> _meshes;
  // Uniform locations, looked up once when the shaders are built.
  struct SolidUniforms {
    int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1;
  } _solidUniforms;
  struct StaticUniforms {
    int viewProj = -1, model = -1, normal = -1, lightDir = -1, lightColor = -1, ambient = -1;
  } _staticUniforms;
  struct RingUniforms {
    int depth = -1, eye = -1, forward = -1, right = -1, up = -1, nearFar = -1, ring = -1, color = -1,
        band = -1;
  } _ringUniforms;
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  PixelRect RingRect(const Camera& camera, const RingDraw& ring) const;
  struct StaticEntry {
    std::weak_ptr<const StaticMeshData> source;
    const StaticMeshData* key = nullptr;
    std::unique_ptr<StaticGpuMesh> gpu;
  };
  std::vector<StaticEntry> _staticMeshes;
  unsigned _depthCopy = 0;  // the scene's depth for the ring pass, sized to the window
  int _depthCopyWidth = 0;
  int _depthCopyHeight = 0;
  unsigned _emptyVao = 0;  // full-screen passes make their corners in the vertex shader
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
