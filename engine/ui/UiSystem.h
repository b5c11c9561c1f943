#pragma once
// UiSystem: lays out every Canvas of the open scenes, routes pointer presses to the top-most widget that
// accepts them and draws the widgets through the Renderer's 2D pass. Layout and pointer routing need no
// window, so headless runs and tests press buttons and move sliders through the same calls as the mouse.
//
// Order: canvases by SortOrder (then scene and creation order), inside a canvas the hierarchy (a parent
// before its children, later siblings on top). Pointers hit the last-drawn element under them that has a
// raycast-target Graphic or is a widget, unless a CanvasGroup above it has BlocksRaycasts off. The press
// goes to the nearest UiPointerHandler at or above the hit object; a CanvasGroup with Interactable off
// swallows it without effect. Every component of the hit object gets Component::OnPointerDown().

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class Canvas;
class ComponentRegistry;
class GameObject;
class UiPainter;
class World;

class UiSystem {
 public:
  // Registers the widget components with the world's registry.
  explicit UiSystem(World& world);

  // "RectTransform", "Canvas", "CanvasGroup", "Image", "Text", "Button", "HoldButton", "Toggle",
  // "ToggleGroup", "Slider", "ScrollList", "Joystick".
  static void RegisterComponents(ComponentRegistry& registry);

  // Projects world points for WorldSpace canvases (false: not on screen). Display sets the main camera's.
  using WorldToScreen = std::function<bool(Vec3 world, Vec2& screen)>;
  void SetWorldToScreen(WorldToScreen project) { _worldToScreen = std::move(project); }

  // Window size in pixels (headless keeps 1920x1080).
  void SetScreenSize(Vec2 size) { _screen = size; }
  Vec2 ScreenSize() const { return _screen; }

  void Layout();
  // Layout, then draw every visible graphic.
  void Draw(UiPainter& painter);

  // Screen pixels, origin top-left. PointerDown returns true when the UI took the press.
  bool PointerDown(Vec2 screen, int pointerId = Input::kMousePointer);
  void PointerMove(Vec2 screen, int pointerId = Input::kMousePointer);
  void PointerUp(Vec2 screen, int pointerId = Input::kMousePointer);
  // A press and release at one point.
  bool Click(Vec2 screen, int pointerId = Input::kMousePointer);
  // Clicks the centre of the object's rectangle, as a player would (whatever is on top there gets it);
  // false when the object is not laid out or the press did not reach its subtree.
  bool Click(GameObject& object);
  bool Scroll(Vec2 screen, float delta);
  // Feeds this frame's pointer events and mouse wheel.
  void Process(const Input& input);

  // The top-most element under the point that catches pointers, or null (uses the last layout).
  GameObject* HitTest(Vec2 screen) const;
  bool IsPointerOverUi(Vec2 screen) const { return HitTest(screen) != nullptr; }
  // True while a widget holds the pointer (from a press on the UI to its release).
  bool IsCaptured(int pointerId) const;

 private:
  struct Node {
    GameObject* object = nullptr;
    std::weak_ptr<const void> alive;  // the object's handle token: nodes outlive a layout, objects may not
    RectTransform* rect = nullptr;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    float scale = 1.0f;
    std::optional<ScreenRect> clip;
  };
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    float scale = 1.0f;
    std::optional<ScreenRect> clip;
  };
  struct Capture {
    UiPointerHandler* handler = nullptr;
    GameObject* object = nullptr;
    std::weak_ptr<const void> lifetime;
  };

  void Visit(GameObject& object, const UiRect& parentRect, const Affine2& parentToScreen, State state);
  std::vector<std::pair<Canvas*, GameObject*>> Canvases() const;
  UiPointerHandler* HandlerFor(GameObject* hit, GameObject** handlerObject) const;
  bool Catches(const Node& node) const;
  static bool Live(const Node& node) { return !node.alive.expired() && !node.object->IsDestroyed(); }
  const Node* NodeOf(const GameObject* object) const;

  World& _world;
  WorldToScreen _worldToScreen;
  Vec2 _screen{1920, 1080};
  std::vector<Node> _nodes;
  std::unordered_map<const GameObject*, std::size_t> _nodeIndex;
  std::map<int, Capture> _captures;
};

}  // namespace engine
