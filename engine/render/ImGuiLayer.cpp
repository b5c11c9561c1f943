/*
 * Sets up Dear ImGui for drawing only: Create makes the context, loads two fonts with fallbacks
 * and starts the OpenGL backend. After that a frame runs NewFrame, drawing into DrawList, then
 * Render. Render and DrawList work on the context that NewFrame made current.
 */
#include "engine/render/ImGuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Latin with its supplements, Cyrillic, general punctuation (the ellipsis) and currency signs.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x04FF,
                                0x2000, 0x206F, 0x20A0, 0x20CF, 0};

ImFont* LoadFont(ImGuiIO& io, const std::filesystem::path& path, float size) {
  std::error_code ec;
  // Checked first because ImGui treats a missing font file as an error; the error_code form keeps
  // the test from throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  // ImGui keeps the range pointer until the atlas is built, so the table has to be static.
  return io.Fonts->AddFontFromFileTTF(path.string().c_str(), size, nullptr, kGlyphRanges);
}

}  // namespace

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(const FontFiles& fonts, std::string& error) {
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  IMGUI_CHECKVERSION();
  layer->_context = ImGui::CreateContext();
  ImGui::SetCurrentContext(layer->_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // never write imgui.ini next to the program
  io.LogFilename = nullptr;
  layer->_regular = LoadFont(io, fonts.regular, fonts.bakeSize);
  layer->_bold = LoadFont(io, fonts.bold, fonts.bakeSize);
  if (!layer->_regular) {
    log::Warning("ImGuiLayer: font {} not found, using the built-in font", fonts.regular.string());
    layer->_regular = io.Fonts->AddFontDefault();
  }
  // Bold falls back to the regular face, so after a successful Create neither font depends on the
  // bold file existing.
  if (!layer->_bold) layer->_bold = layer->_regular;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "cannot start the UI renderer";
    return nullptr;
  }
  // Set only once the backend runs; a failed start leaves it false, and the destructor then just
  // destroys the context.
  layer->_backend = true;
  return layer;
}

ImGuiLayer::~ImGuiLayer() {
  if (!_context) return;
  ImGui::SetCurrentContext(_context);
  // The backend keeps its data in the context, so it shuts down before the context goes.
  if (_backend) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(_context);
}

void ImGuiLayer::NewFrame(int width, int height, float dt) {
  ImGui::SetCurrentContext(_context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize =
      ImVec2(static_cast<float>(width > 0 ? width : 1), static_cast<float>(height > 0 ? height : 1));
  // ImGui expects a positive time step, so zero or negative values become one sixtieth of a
  // second.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
}

ImDrawList* ImGuiLayer::DrawList() const {
  return ImGui::GetBackgroundDrawList();
}

void ImGuiLayer::Render() {
  // Closes the frame and produces the draw data that the next call hands to GL.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
