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
//
// Layout is redone only when something it reads changed: the window size, the canvases and their order,
// the tree of active objects, their components, RectTransform fields, local rotation and scale, canvas
// groups and the widgets' own parts (their layout hooks run on every check). Checking walks the laid-out
// tree without allocating, so pointer calls and draws may ask for the layout as often as they like.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Component;
class ComponentRegistry;
class GameObject;
class Graphic;
class Selectable;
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
  void SetWorldToScreen(WorldToScreen project) {
    _worldToScreen = std::move(project);
    _laidOut = false;
  }

  // Window size in pixels (headless keeps 1920x1080).
  void SetScreenSize(Vec2 size) { _screen = size; }
  Vec2 ScreenSize() const { return _screen; }

  // Makes the layout current: checks what it read and lays out again if anything changed.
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
  // What laying out one element read from it, so that a later check can tell whether anything moved.
  struct Inputs {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Quat rotation;
    Vec3 scale;
    bool operator==(const Inputs&) const = default;
  };
  struct GroupInputs {
    const CanvasGroup* group = nullptr;
    bool enabled = false;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool operator==(const GroupInputs&) const = default;
  };
  struct Hook {
    UiLayoutHook* hook = nullptr;
    Component* component = nullptr;
    bool ran = false;  // active and enabled when laid out
  };
  // A range in one of the flat lists below.
  struct Range {
    std::size_t begin = 0, end = 0;
  };
  struct Node {
    GameObject* object = nullptr;
    std::weak_ptr<const void> alive;  // the object's handle token: nodes outlive a layout, objects may not
    RectTransform* rect = nullptr;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    float scale = 1.0f;
    std::optional<ScreenRect> clip;
    Selectable* selectable = nullptr;
    Inputs inputs;
    Range components;  // in _components: every live component, in order
    Range groups;      // in _groups
    Range hooks;       // in _hooks
    Range graphics;    // in _graphics
  };
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    float scale = 1.0f;
    std::optional<ScreenRect> clip;
  };
  struct CanvasEntry {
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
    int sortOrder = 0;
    float scale = 1.0f;
    bool worldSpace = false;
    bool onScreen = true;  // world space: the main camera sees its object
    Vec2 at;               // world space: where its object lands on screen
    bool operator==(const CanvasEntry&) const = default;
  };
  struct Capture {
    UiPointerHandler* handler = nullptr;
    GameObject* object = nullptr;
    std::weak_ptr<const void> lifetime;
  };

  bool UpToDate();
  bool Unchanged(GameObject& object, std::size_t& next);
  void Relayout();
  void Visit(GameObject& object, const UiRect& parentRect, const Affine2& parentToScreen, State state);
  // The enabled canvases of the open scenes, then the persistent one, stably by SortOrder.
  void CollectCanvases(std::vector<CanvasEntry>& canvases) const;
  static Inputs InputsOf(const GameObject& object, const RectTransform* rect);
  static GroupInputs InputsOf(const CanvasGroup& group);
  void RunHooks(Range hooks);
  UiPointerHandler* HandlerFor(GameObject* hit, GameObject** handlerObject) const;
  bool Catches(const Node& node) const;
  static bool Live(const Node& node) { return !node.alive.expired() && !node.object->IsDestroyed(); }
  const Node* NodeOf(const GameObject* object) const;

  World& _world;
  WorldToScreen _worldToScreen;
  Vec2 _screen{1920, 1080};
  // The last layout: nodes in drawing order and the flat lists their ranges point into. Kept and reused,
  // so a frame that changes nothing allocates nothing.
  bool _laidOut = false;
  Vec2 _laidOutScreen;
  std::vector<CanvasEntry> _canvases;
  std::vector<CanvasEntry> _canvasCheck;
  std::vector<Node> _nodes;
  std::vector<Component*> _components;
  std::vector<GroupInputs> _groups;
  std::vector<Hook> _hooks;
  std::vector<Graphic*> _graphics;
  std::unordered_map<const GameObject*, std::size_t> _nodeIndex;
  std::map<int, Capture> _captures;
};

}  // namespace engine
