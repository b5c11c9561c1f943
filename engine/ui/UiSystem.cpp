/*
 * Flattens the trees under the active canvases into a list of nodes in drawing order, then draws,
 * hit-tests and routes pointers from that list. Layout compares the live tree with what the last
 * pass recorded, and on a difference Relayout rebuilds the list through Visit. Draw walks the
 * nodes forward and HitTest walks them backward, so what is painted last is hit first. An accepted
 * press stores a capture under its pointer id, and later moves and the release go to that handler
 * wherever the pointer is. Nodes hold raw pointers, so HitTest and NodeOf test a node's liveness
 * before handing out its object.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

namespace {

// With no clip yet, r passes through unchanged. A clip spanning x 0 to 100 and an r spanning 80 to
// 150 give x 80 and width 20. Disjoint inputs give zero width or height, which is still a clip and
// hides the content, unlike an empty optional.
std::optional<ScreenRect> Intersect(const std::optional<ScreenRect>& clip, const ScreenRect& r) {
  if (!clip) return r;
  const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
  const float x1 = std::min(clip->x + clip->width, r.x + r.width);
  const float y1 = std::min(clip->y + clip->height, r.y + r.height);
  return ScreenRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Builds the element's matrix relative to its parent: scaling applies first, then rotation, both
// about the pivot, then the move to the pivot position. Of the rotation just the z angle is used,
// and the local position is not read.
Affine2 LocalPose(const GameObject& object, Vec2 pivotPosition) {
  const Transform& t = object.GetTransform();
  Affine2 pose = Affine2::Translation(pivotPosition);
  if (!(t.LocalRotation() == Quat::Identity())) {
    pose = pose * Affine2::Rotation(t.LocalEulerAngles().z * kDegToRad);
  }
  const Vec3 s = t.LocalScale();
  if (s.x != 1.0f || s.y != 1.0f) pose = pose * Affine2::Scaling({s.x, s.y});
  return pose;
}

}  // namespace

UiSystem::UiSystem(World& world) : _world(world) {
  RegisterComponents(world.Registry());
}

void UiSystem::RegisterComponents(ComponentRegistry& registry) {
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<Button>("Button");
  registry.Register<HoldButton>("HoldButton");
  registry.Register<Toggle>("Toggle");
  registry.Register<ToggleGroup>("ToggleGroup");
  registry.Register<Slider>("Slider");
  registry.Register<ScrollList>("ScrollList");
  registry.Register<Joystick>("Joystick");
}

// Looks at scene roots alone, so a Canvas on a child object makes no entry of its own.
void UiSystem::CollectCanvases(std::vector<CanvasEntry>& canvases) const {
  canvases.clear();
  auto collect = [&](const Scene& scene) {
    scene.ForEachRoot([&](GameObject& root) {
      if (!root.ActiveInHierarchy()) return;
      Canvas* canvas = root.GetComponent<Canvas>();
      if (!canvas || !canvas->Enabled()) return;
      CanvasEntry entry;
      entry.canvas = canvas;
      entry.root = &root;
      entry.sortOrder = canvas->sortOrder;
      entry.scale = canvas->ScaleFactor(_screen);
      entry.worldSpace = canvas->worldSpace;
      if (entry.worldSpace) {
        // With no projection set, or when it reports false, the entry stays in the list as off
        // screen. Its later appearance then shows up as a difference in UpToDate.
        entry.onScreen = _worldToScreen && _worldToScreen(root.GetTransform().Position(), entry.at);
      }
      canvases.push_back(entry);
    });
  };
  SceneManager& scenes = _world.Scenes();
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) collect(*scenes.SceneAt(i));
  // Collected last, so at equal sortOrder the persistent canvases are drawn over those of the
  // scenes.
  collect(scenes.PersistentScene());
  // Insertion sort: stable, in place (std::stable_sort may allocate), and there are only a few canvases.
  for (std::size_t i = 1; i < canvases.size(); ++i) {
    // The strict comparison keeps equal entries in collection order: orders 2, 0a, 0b become 0a,
    // 2, 0b and then 0a, 0b, 2, because 0b stops at 0a.
    for (std::size_t j = i; j > 0 && canvases[j].sortOrder < canvases[j - 1].sortOrder; --j) {
      std::swap(canvases[j], canvases[j - 1]);
    }
  }
}

// Without a RectTransform the five layout vectors keep their defaults, and just rotation and scale
// can differ. A new field that Visit reads has to be recorded here too, or changing it will not
// trigger a layout.
UiSystem::Inputs UiSystem::InputsOf(const GameObject& object, const RectTransform* rect) {
  const Transform& t = object.GetTransform();
  Inputs inputs{{}, {}, {}, {}, {}, t.LocalRotation(), t.LocalScale()};
  if (rect) {
    inputs.anchorMin = rect->anchorMin;
    inputs.anchorMax = rect->anchorMax;
    inputs.pivot = rect->pivot;
    inputs.anchoredPosition = rect->anchoredPosition;
    inputs.sizeDelta = rect->sizeDelta;
  }
  return inputs;
}

// The group's address is part of the snapshot, so equality means the same component with the same
// values.
UiSystem::GroupInputs UiSystem::InputsOf(const CanvasGroup& group) {
  return {&group,
          group.Enabled(),
          group.alpha,
          group.interactable,
          group.blocksRaycasts,
          group.ignoreParentGroups};
}

void UiSystem::RunHooks(Range hooks) {
  for (std::size_t i = hooks.begin; i < hooks.end; ++i) {
    if (_hooks[i].ran) _hooks[i].hook->OnUiLayout();
  }
}

void UiSystem::Layout() {
  if (UpToDate()) return;
  Relayout();
}

// Runs the cheap tests first, then walks the tree. The fresh canvas list goes into a second buffer
// so that the recorded one stays available for comparison.
bool UiSystem::UpToDate() {
  if (!_laidOut || !(_screen == _laidOutScreen)) return false;
  CollectCanvases(_canvasCheck);
  if (_canvasCheck != _canvases) return false;
  std::size_t next = 0;
  for (const CanvasEntry& entry : _canvases) {
    // Off-screen canvases left no nodes behind, so skipping them keeps the cursor in step with
    // _nodes.
    if (entry.worldSpace && !entry.onScreen) continue;
    if (!Unchanged(*entry.root, next)) return false;
  }
  // Nodes left over belong to objects that have gone: with five nodes and a walk that ends at
  // four, the last object was removed or deactivated.
  return next == _nodes.size();
}

// Walks the live tree as Visit does and compares it with the nodes of the last layout, in the same order.
bool UiSystem::Unchanged(GameObject& object, std::size_t& next) {
  if (object.IsDestroyed() || !object.ActiveInHierarchy()) return true;  // not laid out either way
  // Compares addresses without following the recorded pointer, since that object may no longer
  // exist.
  if (next >= _nodes.size() || _nodes[next].object != &object) return false;
  const Node& node = _nodes[next++];
  // The same components, in the same order: the typed pointers kept for them are all still live.
  std::size_t part = node.components.begin;
  // Stops at the first component that differs or exceeds the recorded range. A removed last
  // component causes no mismatch here, but leaves part short of the end, which the next test
  // catches.
  const bool otherComponents = object.AnyComponent(
      [&](Component& component) { return part == node.components.end || _components[part++] != &component; });
  if (otherComponents || part != node.components.end) return false;
  // Reading node.rect and the recorded groups depends on the component check above, which has just
  // shown that these pointers still belong to the object.
  if (!(InputsOf(object, node.rect) == node.inputs)) return false;
  for (std::size_t i = node.groups.begin; i < node.groups.end; ++i) {
    if (!(InputsOf(*_groups[i].group) == _groups[i])) return false;
  }
  for (std::size_t i = node.hooks.begin; i < node.hooks.end; ++i) {
    // RunHooks goes by the recorded flag, so a hook switched on or off since then needs a new
    // layout.
    if (_hooks[i].component->IsActiveAndEnabled() != _hooks[i].ran) return false;
  }
  // The widgets place their parts from their own state (a slider's value); the children compare after.
  RunHooks(node.hooks);
  const std::vector<Transform*>& children = object.GetTransform().Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!Unchanged(children[i]->Owner(), next)) return false;
  }
  return true;
}

// The nodes' ranges are indexes into the flat lists, so all of these are cleared together.
// Captures are left alone, so a widget held by a pointer keeps it across a relayout.
void UiSystem::Relayout() {
  _nodes.clear();
  _nodeIndex.clear();
  _components.clear();
  _groups.clear();
  _hooks.clear();
  _graphics.clear();
  _laidOut = true;
  _laidOutScreen = _screen;
  CollectCanvases(_canvases);
  for (const CanvasEntry& entry : _canvases) {
    GameObject* root = entry.root;
    State state;
    state.scale = entry.scale;
    auto* rect = root->GetComponent<RectTransform>();
    if (entry.worldSpace) {
      if (!entry.onScreen) continue;
      const UiRect area = rect ? rect->ComputeRect({0, 0}) : UiRect{};
      // Flips y, as screen y runs downward. With scale 2 and the object at (100, 50), the canvas
      // point (10, 5) lands at (120, 40).
      const Affine2 toScreen{state.scale, 0, 0, -state.scale, entry.at.x, entry.at.y};
      if (rect) rect->SetLayout(area, toScreen);
      Visit(*root, area, toScreen, state);
      continue;
    }
    // Canvas space: y up from the bottom-left corner of the window, in reference units.
    const UiRect area{{0, 0}, _screen / state.scale};
    // On a 1920x1080 window at scale 2 the area is 960x540 units: y 540 maps to screen y 0, and y
    // 0 maps to 1080.
    const Affine2 toScreen{state.scale, 0, 0, -state.scale, 0, _screen.y};
    if (rect) rect->SetLayout(area, toScreen);
    Visit(*root, area, toScreen, state);
  }
}

// Appends the object's node before those of its children, which gives the drawing order. State is
// passed by value, so group and clip changes made here reach this subtree but not the siblings.
void UiSystem::Visit(GameObject& object, const UiRect& parentRect, const Affine2& parentToScreen,
                     State state) {
  if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
  UiRect rect = parentRect;
  Affine2 toScreen = parentToScreen;
  RectTransform* rt = object.GetComponent<RectTransform>();
  const bool isCanvasRoot = object.GetTransform().Parent() == nullptr;
  Node node;
  node.object = &object;
  node.alive = object.HandleToken();
  node.rect = rt;
  node.inputs = InputsOf(object, rt);
  // A canvas root already got its rectangle in Relayout. An object without a RectTransform hands
  // its parent's rectangle and matrix on to its children unchanged.
  if (rt && !isCanvasRoot) {
    rect = rt->ComputeRect(parentRect.size);
    toScreen = parentToScreen * LocalPose(object, rt->ComputePivotPosition(parentRect));
    rt->SetLayout(rect, toScreen);
  }
  // One pass over the components sorts them into the lists the checks, the hooks and drawing use.
  bool clips = false;
  node.components.begin = _components.size();
  node.groups.begin = _groups.size();
  node.hooks.begin = _hooks.size();
  node.graphics.begin = _graphics.size();
  // Returning false keeps the pass going over all components. The ranges close before the children
  // are visited, so each node's entries stay contiguous. Disabled components are recorded too,
  // with their state tested where it matters.
  object.AnyComponent([&](Component& component) {
    _components.push_back(&component);
    if (auto* group = dynamic_cast<CanvasGroup*>(&component)) _groups.push_back(InputsOf(*group));
    if (auto* hook = dynamic_cast<UiLayoutHook*>(&component)) {
      _hooks.push_back({hook, &component, component.IsActiveAndEnabled()});
    }
    if (auto* graphic = dynamic_cast<Graphic*>(&component)) _graphics.push_back(graphic);
    if (!node.selectable) node.selectable = dynamic_cast<Selectable*>(&component);
    if (auto* list = dynamic_cast<ScrollList*>(&component)) clips = clips || list->IsActiveAndEnabled();
    return false;
  });
  node.components.end = _components.size();
  node.groups.end = _groups.size();
  node.hooks.end = _hooks.size();
  node.graphics.end = _graphics.size();
  for (std::size_t i = node.groups.begin; i < node.groups.end; ++i) {
    const GroupInputs& group = _groups[i];
    if (!group.enabled) continue;
    // Under a parent alpha of 0.5, a group with alpha 0.5 yields 0.25, or 0.5 if it ignores parent
    // groups. The override also replaces the two flags, so such a group can be interactable inside
    // one that is not.
    if (group.ignoreParentGroups) {
      state.alpha = group.alpha;
      state.interactable = group.interactable;
      state.blocksRaycasts = group.blocksRaycasts;
    } else {
      state.alpha *= group.alpha;
      state.interactable = state.interactable && group.interactable;
      state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
    }
  }
  const Range hooks = node.hooks;
  // Runs after this element's own SetLayout and before the children are visited, so a hook can use
  // the current rectangle, and the parts it places are laid out in this same pass.
  RunHooks(hooks);
  node.alpha = state.alpha;
  node.interactable = state.interactable;
  node.blocksRaycasts = state.blocksRaycasts;
  node.scale = state.scale;
  // Taken before the element's own list area is added below, so a ScrollList clips its descendants
  // but not its own graphics.
  node.clip = state.clip;
  // The size before the push is the index the node is about to get.
  _nodeIndex[&object] = _nodes.size();
  _nodes.push_back(std::move(node));
  if (rt && clips) state.clip = Intersect(state.clip, rt->GetScreenRect());
  // Hooks may add or destroy children: the list is read afresh at each step.
  const std::vector<Transform*>& children = object.GetTransform().Children();
  for (std::size_t i = 0; i < children.size(); ++i) Visit(children[i]->Owner(), rect, toScreen, state);
}

void UiSystem::Draw(UiPainter& painter) {
  Layout();
  for (const Node& node : _nodes) {
    // A fully transparent element is not painted, yet it can still catch pointers, because hit
    // testing does not look at alpha.
    if (node.alpha <= 0.0f || !node.rect || node.graphics.begin == node.graphics.end) continue;
    UiDrawContext context{node.alpha, Color::White(), node.scale};
    if (node.selectable) context.tint = node.selectable->StateTint(node.interactable);
    if (node.clip) {
      painter.PushClip({node.clip->x, node.clip->y},
                       {node.clip->x + node.clip->width, node.clip->y + node.clip->height});
    }
    const Quad2D quad = node.rect->ScreenQuad();
    for (std::size_t i = node.graphics.begin; i < node.graphics.end; ++i) {
      // Graphics are not part of the layout check, so switching one on or off takes effect here
      // without a relayout.
      if (_graphics[i]->IsActiveAndEnabled()) _graphics[i]->Draw(painter, quad, context);
    }
    if (node.clip) painter.PopClip();
  }
}

// Either an active graphic marked as raycast target or an active pointer handler is enough, so a
// widget without any graphic can still be hit.
bool UiSystem::Catches(const Node& node) const {
  if (!node.blocksRaycasts || !node.rect) return false;
  return node.object->AnyComponent([](Component& component) {
    if (!component.IsActiveAndEnabled()) return false;
    if (auto* graphic = dynamic_cast<Graphic*>(&component); graphic && graphic->raycastTarget) return true;
    return dynamic_cast<UiPointerHandler*>(&component) != nullptr;
  });
}

GameObject* UiSystem::HitTest(Vec2 screen) const {
  for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it) {
    const Node& node = *it;
    // This method does not refresh the layout, so the object may have been destroyed or
    // deactivated since. Liveness comes first because the second test follows the pointer.
    if (!Live(node) || !node.object->ActiveInHierarchy()) continue;
    if (node.clip && !node.clip->Contains(screen)) continue;
    if (!Catches(node)) continue;
    Vec2 local;
    // Testing in the element's own space makes the hit area follow its rotation and scale.
    if (node.rect->ScreenToLocal(screen, local) && node.rect->Rect().Contains(local)) return node.object;
  }
  return nullptr;
}

// Gives null both for an object that was not laid out and for one destroyed since. The pointer
// goes into _nodes, so the next relayout invalidates it.
const UiSystem::Node* UiSystem::NodeOf(const GameObject* object) const {
  auto it = _nodeIndex.find(object);
  if (it == _nodeIndex.end() || !Live(_nodes[it->second])) return nullptr;
  return &_nodes[it->second];
}

// Climbs from the hit object to the nearest one with an active handler, so a press on a button's
// label reaches the button. handlerObject may be null and is written just on success.
UiPointerHandler* UiSystem::HandlerFor(GameObject* hit, GameObject** handlerObject) const {
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    UiPointerHandler* handler = nullptr;
    t->Owner().AnyComponent([&](Component& component) {
      if (component.IsActiveAndEnabled()) handler = dynamic_cast<UiPointerHandler*>(&component);
      return handler != nullptr;
    });
    if (!handler) continue;
    if (handlerObject) *handlerObject = &t->Owner();
    return handler;
  }
  return nullptr;
}

bool UiSystem::PointerDown(Vec2 screen, int pointerId) {
  Layout();
  GameObject* hit = HitTest(screen);
  if (!hit) return false;
  // Comes before the handler checks, so these components are told even if no widget accepts the
  // press.
  for (Component* component : hit->Components()) {
    if (component->IsActiveAndEnabled()) component->OnPointerDown();
  }
  GameObject* owner = nullptr;
  UiPointerHandler* handler = HandlerFor(hit, &owner);
  const Node* node = owner ? NodeOf(owner) : nullptr;
  // The UI still counts as having taken the press, but without a capture the later moves and the
  // release do nothing.
  if (!handler || !node || !node->interactable || !handler->AcceptsPointer()) return true;
  auto* component = dynamic_cast<Component*>(handler);
  // Stored before the callback, so IsCaptured already holds inside it. A second press with the
  // same id replaces the earlier capture.
  _captures[pointerId] = {handler, owner,
                          component ? component->LifetimeToken() : std::weak_ptr<const void>()};
  handler->OnUiPointerDown({pointerId, screen});
  return true;
}

// Does no hit test, so a drag carries on after the pointer leaves the widget. If the handler has
// been destroyed, the capture is dropped.
void UiSystem::PointerMove(Vec2 screen, int pointerId) {
  auto it = _captures.find(pointerId);
  if (it == _captures.end()) return;
  if (it->second.lifetime.expired()) {
    _captures.erase(it);
    return;
  }
  Layout();
  it->second.handler->OnUiPointerDrag({pointerId, screen});
}

void UiSystem::PointerUp(Vec2 screen, int pointerId) {
  auto it = _captures.find(pointerId);
  if (it == _captures.end()) return;
  // Copied and erased before the callback, so the pointer is already free when the handler runs.
  const Capture capture = it->second;
  _captures.erase(it);
  if (capture.lifetime.expired()) return;
  Layout();
  GameObject* hit = HitTest(screen);
  const Node* node = NodeOf(capture.object);
  // The release may land on a different child than the press, as long as it leads to the same
  // handler. The handler is told of the release even when over is false, so it can end its pressed
  // state.
  const bool over = hit && HandlerFor(hit, nullptr) == capture.handler && node && node->interactable;
  capture.handler->OnUiPointerUp({pointerId, screen}, over);
}

bool UiSystem::Click(Vec2 screen, int pointerId) {
  const bool taken = PointerDown(screen, pointerId);
  PointerUp(screen, pointerId);
  return taken;
}

bool UiSystem::Click(GameObject& object) {
  Layout();
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect || !NodeOf(&object)) return false;
  const Vec2 centre = rect->GetScreenRect().Center();
  GameObject* hit = HitTest(centre);
  // Decided before the click, because the press may change the tree.
  const bool reaches = hit && (hit == &object || hit->GetTransform().IsChildOf(object.GetTransform()));
  Click(centre);
  return reaches;
}

bool UiSystem::Scroll(Vec2 screen, float delta) {
  Layout();
  for (Transform* t = HitTest(screen) ? &HitTest(screen)->GetTransform() : nullptr; t; t = t->Parent()) {
    for (Component* component : t->Owner().Components()) {
      auto* handler = dynamic_cast<UiPointerHandler*>(component);
      // A handler that returns false lets the wheel travel on to its ancestors, so an outer list
      // can scroll when an inner one declines.
      if (handler && component->IsActiveAndEnabled() && handler->OnUiScroll(delta)) return true;
    }
  }
  return false;
}

void UiSystem::Process(const Input& input) {
  // Events are handled in order, so a press and release within one frame both arrive.
  for (const PointerEvent& e : input.PointerEvents()) {
    const Vec2 p{e.x, e.y};
    switch (e.phase) {
      case PointerPhase::Down:
        PointerDown(p, e.id);
        break;
      case PointerPhase::Move:
        PointerMove(p, e.id);
        break;
      case PointerPhase::Up:
        PointerUp(p, e.id);
        break;
    }
  }
  if (input.Wheel() != 0.0f) Scroll({input.MouseX(), input.MouseY()}, input.Wheel());
}

// An expired capture counts as released, though its entry stays until the next move, release or
// press with that id.
bool UiSystem::IsCaptured(int pointerId) const {
  auto it = _captures.find(pointerId);
  return it != _captures.end() && !it->second.lifetime.expired();
}

}  // namespace engine
