/*
 * Draws a frame in passes over OpenGL: static meshes, instanced solids, billboards, ground rings
 * and the 2D interface. Create compiles the shaders and builds the shared buffers; then BeginFrame
 * clears the screen and opens the UI painter, the draw calls follow, and EndFrame renders the UI
 * on top and closes the painter. DrawGroundRings reads the depth written so far, so the surfaces
 * it paints must be drawn before it. The passes share GL state and leave depth writes on and
 * blending and culling off, which later passes and the next clear rely on.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/core/Math.h"
#include "engine/log/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

// The locations must match GpuMesh: the mat4 fills 2 to 5 and the mat3 6 to 8, which puts the
// colour at 9.
const char* kSolidVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vNormal = iNormal * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * iModel * vec4(aPos, 1.0);
})";

// The normal is renormalised because scaling and interpolation change its length. Faces turned
// away keep the ambient share: with uAmbient 0.4 and white light, a diffuse term of 0 gives 0.4,
// 0.5 gives 0.7 and 1 gives 1.
const char* kSolidFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 outColor;
void main() {
  float diffuse = max(dot(normalize(vNormal), -uLightDir), 0.0);
  vec3 lit = vColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor);
  outColor = vec4(lit, vColor.a);
})";

// Corners run from -0.5 to 0.5, so uSize is the full width and height. The v coordinate is
// flipped: the top-left corner (-0.5, 0.5) gets uv (0, 0).
const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec2 uSize;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
void main() {
  vec3 p = uCenter + uRight * (aCorner.x * uSize.x) + uUp * (aCorner.y * uSize.y);
  vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
  gl_Position = uViewProj * vec4(p, 1.0);
})";

// Untextured billboards sample a white texel, which leaves uColor unchanged and avoids a second
// shader.
const char* kBillboardFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * uColor; })";

// Static meshes carry their colour per vertex and are drawn whole with one model matrix. Their faces are
// flat and the light directional, so lighting per vertex equals lighting per pixel and the fragment stage
// (what software GL pays most for, the floor covering the screen) only writes the colour.
const char* kStaticVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 vColor;
void main() {
  float diffuse = max(dot(normalize(uNormal * aNormal), -uLightDir), 0.0);
  vColor = vec4(aColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor), aColor.a);
  gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
})";

const char* kStaticFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; })";

// The ring pass: one full-screen triangle; each pixel's world point is rebuilt from the copied depth as
// eye + ray * eye-space depth, the ray having a forward part of 1 so it interpolates linearly on screen.
const char* kRingVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec3 vRay;
void main() {
  vec2 corner = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = corner * 0.5 + 0.5;
  vRay = uForward + uRight * corner.x + uUp * corner.y;
  gl_Position = vec4(corner, 0.0, 1.0);
})";

// Depth d is turned back into eye distance z: 0 gives the near plane and 1 the far plane, where
// nothing was drawn and the pixel is dropped. Distance to the centre is measured in xz, with
// height checked separately, so the ring stays circular from above on a slope. For radius 3, width
// 0.25, fill 0.18 and alpha 0.9, the result is 0.9 at the rim and 0.162 from 2.75 inwards.
const char* kRingFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vRay;
uniform sampler2D uDepth;
uniform vec3 uEye;
uniform vec2 uNearFar;
uniform vec4 uRing;   // centre xyz, radius
uniform vec4 uColor;
uniform vec3 uBand;   // width, fill share, height range
out vec4 outColor;
void main() {
  float d = texture(uDepth, vUv).r;
  if (d >= 1.0) discard;
  float n = uNearFar.x, f = uNearFar.y;
  float z = 2.0 * n * f / (f + n - (d * 2.0 - 1.0) * (f - n));
  vec3 p = uEye + vRay * z;
  if (abs(p.y - uRing.y) > uBand.z) discard;
  float r = length(p.xz - uRing.xz);
  if (r > uRing.w) discard;
  float edge = 1.0 - smoothstep(0.0, uBand.x, uRing.w - r);
  float a = uColor.a * max(edge, uBand.y);
  outColor = vec4(uColor.rgb * a, a);  // premultiplied
})";

// Alpha multiplies too: an opaque colour with a tint alpha of 0.5 yields 0.5, which DrawSolids
// treats as see-through.
Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Shader and buffer setup is left to Init, which can report failure.
Renderer::Renderer(Window& window, const RendererOptions& options)
    : _window(window), _options(options), _textures(options.contentRoot) {}

std::unique_ptr<Renderer> Renderer::Create(Window& window, const RendererOptions& options,
                                           std::string& error) {
  std::unique_ptr<Renderer> renderer(new Renderer(window, options));
  // On failure the half-built renderer is destroyed here, and its destructor frees what Init had
  // made.
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

bool Renderer::Init(std::string& error) {
  if (!_solidShader.Build(kSolidVertex, kSolidFragment, error)) return false;
  if (!_billboardShader.Build(kBillboardVertex, kBillboardFragment, error)) return false;
  if (!_staticShader.Build(kStaticVertex, kStaticFragment, error)) return false;
  if (!_ringShader.Build(kRingVertex, kRingFragment, error)) return false;
  // Locations are looked up once, after the shaders are built. They are stored by position, so
  // these lists must keep the order of the structs' fields.
  _staticUniforms = {_staticShader.Uniform("uViewProj"),   _staticShader.Uniform("uModel"),
                     _staticShader.Uniform("uNormal"),     _staticShader.Uniform("uLightDir"),
                     _staticShader.Uniform("uLightColor"), _staticShader.Uniform("uAmbient")};
  _ringUniforms = {
      _ringShader.Uniform("uDepth"), _ringShader.Uniform("uEye"),   _ringShader.Uniform("uForward"),
      _ringShader.Uniform("uRight"), _ringShader.Uniform("uUp"),    _ringShader.Uniform("uNearFar"),
      _ringShader.Uniform("uRing"),  _ringShader.Uniform("uColor"), _ringShader.Uniform("uBand")};
  glGenVertexArrays(1, &_emptyVao);
  _solidUniforms = {_solidShader.Uniform("uViewProj"), _solidShader.Uniform("uLightDir"),
                    _solidShader.Uniform("uLightColor"), _solidShader.Uniform("uAmbient")};
  _billboardUniforms = {_billboardShader.Uniform("uViewProj"), _billboardShader.Uniform("uRight"),
                        _billboardShader.Uniform("uUp"),       _billboardShader.Uniform("uTexture"),
                        _billboardShader.Uniform("uCenter"),   _billboardShader.Uniform("uSize"),
                        _billboardShader.Uniform("uColor")};
  // Made before the meshes, because their vertex arrays record its name. They share this one
  // buffer, which is refilled before each draw.
  glGenBuffers(1, &_instanceVbo);
  for (Shape s : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Plane}) {
    // 16 segments keep round solids smooth at top-down sizes; vertex work dominates on software GL.
    auto mesh = std::make_unique<GpuMesh>(MeshBuilder::Build(s, 16));
    mesh->UseInstanceBuffer(_instanceVbo);
    _meshes.emplace(s, std::move(mesh));
    _opaqueBatches[s];
  }
  // Two triangles, counter-clockwise on screen. DrawBillboards leaves culling as it finds it, so
  // the solid passes must have switched theirs off or the quads would vanish.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &_quadVao);
  glGenBuffers(1, &_quadVbo);
  glBindVertexArray(_quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_whiteTexture);
  glBindTexture(GL_TEXTURE_2D, _whiteTexture);
  // The default minifying filter expects mipmaps; with a single level the texture would be
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  _imgui = ImGuiLayer::Create(_options.fonts, error);
  return _imgui != nullptr;
}

Renderer::~Renderer() {
  // The painter goes before the UI layer whose draw list and fonts it was given. The deletions
  // need the GL context, so the window must outlive the renderer.
  _painter.reset();
  _imgui.reset();
  _meshes.clear();
  _staticMeshes.clear();
  if (_depthCopy) glDeleteTextures(1, &_depthCopy);
  if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
  if (_whiteTexture) glDeleteTextures(1, &_whiteTexture);
  if (_quadVbo) glDeleteBuffers(1, &_quadVbo);
  if (_instanceVbo) glDeleteBuffers(1, &_instanceVbo);
  if (_quadVao) glDeleteVertexArrays(1, &_quadVao);
}

void Renderer::BeginFrame(Color clear, float dt) {
  // The size is read once per frame, so that viewport, aspect, ring rectangles and ReadFrame agree
  // with one another.
  _width = _window.Width();
  _height = _window.Height();
  glViewport(0, 0, _width, _height);
  // glClear obeys the depth mask; with the mask off, the last frame's depth would remain.
  glDepthMask(GL_TRUE);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  _imgui->NewFrame(_width, _height, dt);
  // Follows NewFrame because the draw list is filled anew for each ImGui frame.
  _painter.emplace(_imgui->DrawList(), _imgui->Regular(), _imgui->Bold(), _textures);
}

float Renderer::Aspect() const {
  return _height > 0 ? static_cast<float>(_width) / static_cast<float>(_height) : 1.0f;
}

// The shader owning these locations must already be in use, since glUniform writes to the current
// program.
void Renderer::SetLitUniforms(const Camera& camera, int viewProj, int lightDir, int lightColor, int ambient) {
  glUniformMatrix4fv(viewProj, 1, GL_FALSE, camera.ViewProjection(Aspect()).Data());
  // The shaders take a dot product with this vector as it is, so any other length would scale the
  // brightness.
  const Vec3 light = _light.direction.Normalized();
  glUniform3f(lightDir, light.x, light.y, light.z);
  glUniform3f(lightColor, _light.color.r, _light.color.g, _light.color.b);
  glUniform1f(ambient, _light.ambient);
}

void Renderer::DrawStatic(const Camera& camera, std::span<const StaticDraw> meshes) {
  // GPU copies whose data is gone are dropped first, so a reused address never finds a stale copy.
  std::erase_if(_staticMeshes, [](const StaticEntry& e) { return e.source.expired(); });
  // Placed after the cleanup, so stale copies go even on a frame without static meshes.
  if (meshes.empty()) return;
  _staticShader.Use();
  SetLitUniforms(camera, _staticUniforms.viewProj, _staticUniforms.lightDir, _staticUniforms.lightColor,
                 _staticUniforms.ambient);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  for (const StaticDraw& draw : meshes) {
    if (!draw.mesh || draw.mesh->indices.empty()) continue;
    const StaticMeshData* key = draw.mesh.get();
    auto it = std::find_if(_staticMeshes.begin(), _staticMeshes.end(),
                           [&](const StaticEntry& e) { return e.key == key; });
    // The first sight of a mesh uploads it, and later frames find the copy by address. Data
    // changed in place would therefore not reach the GPU.
    if (it == _staticMeshes.end()) {
      _staticMeshes.push_back({draw.mesh, key, std::make_unique<StaticGpuMesh>(*draw.mesh)});
      it = std::prev(_staticMeshes.end());
    }
    glUniformMatrix4fv(_staticUniforms.model, 1, GL_FALSE, draw.model.Data());
    // The inverse transpose keeps normals perpendicular under uneven scaling: a model stretched by
    // 2 along x scales normals by 0.5 there. The upper 3x3 part is enough, as translation does not
    // affect directions.
    const Mat4 normal = draw.model.InverseAffine().Transposed();
    float normal3[9];
    for (int col = 0; col < 3; ++col) {
      for (int row = 0; row < 3; ++row) normal3[col * 3 + row] = normal.At(row, col);
    }
    glUniformMatrix3fv(_staticUniforms.normal, 1, GL_FALSE, normal3);
    it->gpu->Draw();
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// The screen rectangle (GL window coordinates, origin bottom-left) that can show the ring: the projected
// corners of the box its band may paint; the whole screen when part of that box is behind the camera.
Renderer::PixelRect Renderer::RingRect(const Camera& camera, const RingDraw& ring) const {
  const PixelRect whole{0, 0, _width, _height};
  // The bounds start inverted, so the first corner replaces all four.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: i = 5 is +x, -y, +z.
    const Vec3 corner = ring.center + Vec3((i & 1) ? ring.radius : -ring.radius,
                                           (i & 2) ? ring.heightRange : -ring.heightRange,
                                           (i & 4) ? ring.radius : -ring.radius);
    Vec2 at;
    if (!camera.WorldToScreen(corner, static_cast<float>(_width), static_cast<float>(_height), at))
      return whole;
    x0 = std::min(x0, at.x), x1 = std::max(x1, at.x), y0 = std::min(y0, at.y), y1 = std::max(y1, at.y);
  }
  // The extra pixel on each side absorbs rounding. Clamping turns a ring beyond the screen edge
  // into a rectangle of zero width or height, which the caller skips.
  const int left = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, _width);
  const int right = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, _width);
  const int top = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, _height);
  const int bottom = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, _height);
  // WorldToScreen counts y downwards and GL upwards: at height 600, top 100 and bottom 150 become
  // y = 450 with height 50.
  return {left, _height - bottom, right - left, bottom - top};
}

void Renderer::DrawGroundRings(const Camera& camera, std::span<const RingDraw> rings) {
  if (rings.empty() || _width <= 0 || _height <= 0) return;
  // Each ring is shaded only inside its own screen rectangle, and only the depth under those rectangles is
  // copied: software GL pays per pixel, and rings cover little of the screen.
  int ux0 = _width, uy0 = _height, ux1 = 0, uy1 = 0;
  for (const RingDraw& ring : rings) {
    const PixelRect r = RingRect(camera, ring);
    if (r.width <= 0 || r.height <= 0) continue;
    ux0 = std::min(ux0, r.x), uy0 = std::min(uy0, r.y);
    ux1 = std::max(ux1, r.x + r.width), uy1 = std::max(uy1, r.y + r.height);
  }
  // With no ring on screen the union keeps its inverted start, and the depth copy and state
  // changes are skipped.
  if (ux1 <= ux0 || uy1 <= uy0) return;
  if (!_depthCopy) glGenTextures(1, &_depthCopy);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _depthCopy);
  // Storage is allocated on first use and after a resize. It matches the screen pixel for pixel,
  // so the shader's uv finds the depth of its own pixel.
  if (_depthCopyWidth != _width || _depthCopyHeight != _height) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _width, _height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    _depthCopyWidth = _width;
    _depthCopyHeight = _height;
  }
  // Takes the depth of what has been drawn so far. Texels outside the union keep old contents, but
  // the scissor below stops the shader from running there.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, ux0, uy0, ux0, uy0, ux1 - ux0, uy1 - uy0);

  const float aspect = static_cast<float>(_width) / static_cast<float>(_height);
  // This is half the view height at distance 1. Scaling right and up with it makes the screen
  // corners meet the edges of the view, in step with Camera::Projection.
  const float h = std::tan(camera.fovDegrees * kDegToRad * 0.5f);
  const Vec3 forward = camera.Forward(), right = camera.Right() * (h * aspect), up = camera.Up() * h;
  _ringShader.Use();
  glUniform1i(_ringUniforms.depth, 0);
  glUniform3f(_ringUniforms.eye, camera.position.x, camera.position.y, camera.position.z);
  glUniform3f(_ringUniforms.forward, forward.x, forward.y, forward.z);
  glUniform3f(_ringUniforms.right, right.x, right.y, right.z);
  glUniform3f(_ringUniforms.up, up.x, up.y, up.z);
  glUniform2f(_ringUniforms.nearFar, camera.nearPlane, camera.farPlane);
  // Occlusion comes from the copied depth instead: behind a wall the pixel rebuilds the wall's
  // point, which is then tested against radius and height range.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The shader has already multiplied colour by alpha, so a source alpha factor here would darken
  // the ring a second time.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  // The core profile wants a vertex array bound even though the corners come from gl_VertexID.
  glBindVertexArray(_emptyVao);
  for (const RingDraw& ring : rings) {
    const PixelRect r = RingRect(camera, ring);
    if (r.width <= 0 || r.height <= 0) continue;
    glScissor(r.x, r.y, r.width, r.height);
    glUniform4f(_ringUniforms.ring, ring.center.x, ring.center.y, ring.center.z, ring.radius);
    glUniform4f(_ringUniforms.color, ring.color.r, ring.color.g, ring.color.b, ring.color.a);
    // smoothstep is undefined when its two edges are equal, so a zero width is raised to 0.001.
    glUniform3f(_ringUniforms.band, std::max(ring.width, 0.001f), ring.fill, ring.heightRange);
    // Vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3): one triangle larger than the
    // screen, cut down by the scissor.
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  // Left on, the scissor would also limit the next frame's clear.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawSolids(const Camera& camera, std::span<const SolidDraw> solids) {
  if (solids.empty()) return;
  _solidShader.Use();
  SetLitUniforms(camera, _solidUniforms.viewProj, _solidUniforms.lightDir, _solidUniforms.lightColor,
                 _solidUniforms.ambient);

  // Opaque solids go in one instanced draw per shape; see-through ones afterwards, far to near, one by
  // one and without writing depth. The batches keep their storage from frame to frame.
  auto& opaque = _opaqueBatches;
  auto& clear = _clearBatch;
  for (auto& [shape, batch] : opaque) batch.clear();
  clear.clear();
  for (const SolidDraw& s : solids) {
    const Color c = Multiply(s.color, s.tint);
    // Invisible solids are dropped before the matrix inverse, sorting and drawing are spent on
    // them.
    if (c.a <= 0.0f) continue;
    SolidInstance instance;
    std::memcpy(instance.model, s.model.Data(), sizeof instance.model);
    const Mat4 normal = s.model.InverseAffine().Transposed();
    for (int col = 0; col < 3; ++col) {
      // Packed by columns, as the shader's mat3 reads it: column 1, row 2 goes to index 5.
      for (int row = 0; row < 3; ++row) instance.normal[col * 3 + row] = normal.At(row, col);
    }
    instance.color[0] = c.r, instance.color[1] = c.g, instance.color[2] = c.b, instance.color[3] = c.a;
    if (c.a < 1.0f) {
      // The pointer leads into the caller's span and is good for this call alone; the next call
      // empties the batch before using it.
      clear.emplace_back(&s, instance);
    } else {
      opaque[s.shape].push_back(instance);
    }
  }
  // The world is left-handed (+Z forward) and GL's eye space right-handed, so the view mirrors the
  // meshes and their outward faces arrive clockwise on screen.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  // The uploads below go to this binding, and the vertex array bound by DrawInstanced does not
  // disturb it.
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  for (const auto& [shape, instances] : opaque) {
    if (instances.empty()) continue;
    // Specifying the store anew lets the driver hand out fresh memory while an earlier draw still
    // reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(SolidInstance)),
                 instances.data(), GL_STREAM_DRAW);
    _meshes.at(shape)->DrawInstanced(static_cast<int>(instances.size()));
  }
  if (!clear.empty()) {
    const Vec3 eye = camera.position;
    // Blending needs whatever lies behind to be on screen already. Squared distances sort like
    // true ones, so 25 comes before 9; they are measured to the object's origin.
    std::sort(clear.begin(), clear.end(), [&](const auto& a, const auto& b) {
      return (a.first->model.GetTranslation() - eye).SqrLength() >
             (b.first->model.GetTranslation() - eye).SqrLength();
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test still hides these solids behind opaque ones, but they must not block what is
    // drawn after them.
    glDepthMask(GL_FALSE);
    for (const auto& [draw, instance] : clear) {
      glBufferData(GL_ARRAY_BUFFER, sizeof(SolidInstance), &instance, GL_STREAM_DRAW);
      _meshes.at(draw->shape)->DrawInstanced(1);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Quads are blended in the order given, without sorting. They are tested against depth but do not
// write it, so solids hide them while overlapping quads do not cut each other off.
void Renderer::DrawBillboards(const Camera& camera, std::span<const BillboardDraw> billboards) {
  if (billboards.empty()) return;
  const Mat4 viewProj = camera.ViewProjection(Aspect());
  const Vec3 right = camera.Right(), up = camera.Up();
  _billboardShader.Use();
  glUniformMatrix4fv(_billboardUniforms.viewProj, 1, GL_FALSE, viewProj.Data());
  glUniform3f(_billboardUniforms.right, right.x, right.y, right.z);
  glUniform3f(_billboardUniforms.up, up.x, up.y, up.z);
  glUniform1i(_billboardUniforms.texture, 0);
  const int centreLoc = _billboardUniforms.center;
  const int sizeLoc = _billboardUniforms.size;
  const int colorLoc = _billboardUniforms.color;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // The sampler uniform was set to unit 0, so the binds in the loop must go there.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(_quadVao);
  for (const BillboardDraw& b : billboards) {
    const Texture* texture = b.texture.empty() ? nullptr : _textures.Get(b.texture);
    // An empty name or a null lookup falls back to white, which gives a quad in the plain colour.
    glBindTexture(GL_TEXTURE_2D, texture ? texture->Id() : _whiteTexture);
    glUniform3f(centreLoc, b.position.x, b.position.y, b.position.z);
    glUniform2f(sizeLoc, b.size.x, b.size.y);
    glUniform4f(colorLoc, b.color.r, b.color.g, b.color.b, b.color.a);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Call between BeginFrame and EndFrame; at other times the painter is empty and must not be
// dereferenced.
UiPainter& Renderer::Ui() {
  return *_painter;
}

void Renderer::EndFrame() {
  // The UI belongs on top of the scene whatever depth the scene left behind.
  glDisable(GL_DEPTH_TEST);
  _imgui->Render();
  // Dropped after rendering, because its draw list is finished with this frame.
  _painter.reset();
}

void Renderer::Finish() const {
  // Blocks until the GPU has completed the commands issued so far.
  glFinish();
}

Bitmap Renderer::ReadFrame() const {
  Bitmap image(_width, _height);
  // A window without area gives an empty image and no GL read.
  if (image.Empty()) return image;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads the back buffer, so call this after EndFrame to include the UI and before the buffers
  // are swapped, which leaves its contents undefined.
  glReadBuffer(GL_BACK);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(_width) * _height * 4);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const std::size_t stride = static_cast<std::size_t>(_width) * 4;
  for (int y = 0; y < _height; ++y) {  // GL's first row is the bottom one
    // At height 600, image row 0 is taken from row 599 of the read.
    std::memcpy(image.Data() + static_cast<std::size_t>(y) * stride,
                rows.data() + static_cast<std::size_t>(_height - 1 - y) * stride, stride);
  }
  return image;
}

}  // namespace engine
