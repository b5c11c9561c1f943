#pragma once
// ImGuiLayer: the Dear ImGui context, its OpenGL 3 backend and the two UI faces (regular and bold).
// Only its draw lists and font atlas are used; ImGui's own widgets and input are not.

#include <filesystem>
#include <memory>
#include <string>

struct ImFont;
struct ImGuiContext;
struct ImDrawList;

namespace engine {

struct FontFiles {
  std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  float bakeSize = 40.0f;  // glyphs are baked once at this size and scaled when drawn
};

class ImGuiLayer {
 public:
  // Needs the window's GL context to be current.
  static std::unique_ptr<ImGuiLayer> Create(const FontFiles& fonts, std::string& error);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void NewFrame(int width, int height, float dt);
  ImDrawList* DrawList() const;
  void Render();

  ImFont* Regular() const { return _regular; }
  ImFont* Bold() const { return _bold; }

 private:
  ImGuiLayer() = default;

  ImGuiContext* _context = nullptr;
  bool _backend = false;
  ImFont* _regular = nullptr;
  ImFont* _bold = nullptr;
};

}  // namespace engine
