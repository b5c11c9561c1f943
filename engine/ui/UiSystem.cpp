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

std::optional<ScreenRect> Intersect(const std::optional<ScreenRect>& clip, const ScreenRect& r) {
  if (!clip) return r;
  const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
  const float x1 = std::min(clip->x + clip->width, r.x + r.width);
  const float y1 = std::min(clip->y + clip->height, r.y + r.height);
  return ScreenRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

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

std::vector<std::pair<Canvas*, GameObject*>> UiSystem::Canvases() const {
  std::vector<std::pair<Canvas*, GameObject*>> canvases;
  auto collect = [&](const Scene& scene) {
    for (GameObject* root : scene.RootObjects()) {
      if (!root->ActiveInHierarchy()) continue;
      Canvas* canvas = root->GetComponent<Canvas>();
      if (canvas && canvas->Enabled()) canvases.emplace_back(canvas, root);
    }
  };
  SceneManager& scenes = _world.Scenes();
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) collect(*scenes.SceneAt(i));
  collect(scenes.PersistentScene());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first->sortOrder < b.first->sortOrder; });
  return canvases;
}

void UiSystem::Layout() {
  _nodes.clear();
  _nodeIndex.clear();
  for (auto [canvas, root] : Canvases()) {
    State state;
    state.scale = canvas->ScaleFactor(_screen);
    auto* rect = root->GetComponent<RectTransform>();
    if (canvas->worldSpace) {
      Vec2 at;
      if (!_worldToScreen || !_worldToScreen(root->GetTransform().Position(), at)) continue;
      const UiRect area = rect ? rect->ComputeRect({0, 0}) : UiRect{};
      const Affine2 toScreen{state.scale, 0, 0, -state.scale, at.x, at.y};
      if (rect) rect->SetLayout(area, toScreen);
      Visit(*root, area, toScreen, state);
      continue;
    }
    // Canvas space: y up from the bottom-left corner of the window, in reference units.
    const UiRect area{{0, 0}, _screen / state.scale};
    const Affine2 toScreen{state.scale, 0, 0, -state.scale, 0, _screen.y};
    if (rect) rect->SetLayout(area, toScreen);
    Visit(*root, area, toScreen, state);
  }
}

void UiSystem::Visit(GameObject& object, const UiRect& parentRect, const Affine2& parentToScreen,
                     State state) {
  if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
  UiRect rect = parentRect;
  Affine2 toScreen = parentToScreen;
  RectTransform* rt = object.GetComponent<RectTransform>();
  const bool isCanvasRoot = object.GetTransform().Parent() == nullptr;
  if (rt && !isCanvasRoot) {
    rect = rt->ComputeRect(parentRect.size);
    toScreen = parentToScreen * LocalPose(object, rt->ComputePivotPosition(parentRect));
    rt->SetLayout(rect, toScreen);
  }
  for (CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
    if (!group->Enabled()) continue;
    if (group->ignoreParentGroups) {
      state.alpha = group->alpha;
      state.interactable = group->interactable;
      state.blocksRaycasts = group->blocksRaycasts;
    } else {
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
  }
  for (UiLayoutHook* hook : object.GetComponents<UiLayoutHook>()) {
    auto* component = dynamic_cast<Component*>(hook);
    if (component && component->IsActiveAndEnabled()) hook->OnUiLayout();
  }
  _nodeIndex[&object] = _nodes.size();
  _nodes.push_back({&object, object.HandleToken(), rt, state.alpha, state.interactable, state.blocksRaycasts,
                    state.scale, state.clip});
  if (rt) {
    ScrollList* list = object.GetComponent<ScrollList>();
    if (list && list->IsActiveAndEnabled()) state.clip = Intersect(state.clip, rt->GetScreenRect());
  }
  // Children may be added or destroyed by the hooks above; walk a copy.
  const std::vector<Transform*> children = object.GetTransform().Children();
  for (Transform* child : children) Visit(child->Owner(), rect, toScreen, state);
}

void UiSystem::Draw(UiPainter& painter) {
  Layout();
  for (const Node& node : _nodes) {
    if (node.alpha <= 0.0f || !node.rect) continue;
    const auto graphics = node.object->GetComponents<Graphic>();
    if (graphics.empty()) continue;
    UiDrawContext context{node.alpha, Color::White(), node.scale};
    if (auto* selectable = node.object->GetComponent<Selectable>()) {
      context.tint = selectable->StateTint(node.interactable);
    }
    if (node.clip) {
      painter.PushClip({node.clip->x, node.clip->y},
                       {node.clip->x + node.clip->width, node.clip->y + node.clip->height});
    }
    const Quad2D quad = node.rect->ScreenQuad();
    for (const Graphic* graphic : graphics) {
      if (graphic->IsActiveAndEnabled()) graphic->Draw(painter, quad, context);
    }
    if (node.clip) painter.PopClip();
  }
}

bool UiSystem::Catches(const Node& node) const {
  if (!node.blocksRaycasts || !node.rect) return false;
  for (Component* component : node.object->Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (auto* graphic = dynamic_cast<Graphic*>(component); graphic && graphic->raycastTarget) return true;
    if (dynamic_cast<UiPointerHandler*>(component)) return true;
  }
  return false;
}

GameObject* UiSystem::HitTest(Vec2 screen) const {
  for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it) {
    const Node& node = *it;
    if (!Live(node) || !node.object->ActiveInHierarchy()) continue;
    if (node.clip && !node.clip->Contains(screen)) continue;
    if (!Catches(node)) continue;
    Vec2 local;
    if (node.rect->ScreenToLocal(screen, local) && node.rect->Rect().Contains(local)) return node.object;
  }
  return nullptr;
}

const UiSystem::Node* UiSystem::NodeOf(const GameObject* object) const {
  auto it = _nodeIndex.find(object);
  if (it == _nodeIndex.end() || !Live(_nodes[it->second])) return nullptr;
  return &_nodes[it->second];
}

UiPointerHandler* UiSystem::HandlerFor(GameObject* hit, GameObject** handlerObject) const {
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    for (Component* component : t->Owner().Components()) {
      if (!component->IsActiveAndEnabled()) continue;
      if (auto* handler = dynamic_cast<UiPointerHandler*>(component)) {
        if (handlerObject) *handlerObject = &t->Owner();
        return handler;
      }
    }
  }
  return nullptr;
}

bool UiSystem::PointerDown(Vec2 screen, int pointerId) {
  Layout();
  GameObject* hit = HitTest(screen);
  if (!hit) return false;
  for (Component* component : hit->Components()) {
    if (component->IsActiveAndEnabled()) component->OnPointerDown();
  }
  GameObject* owner = nullptr;
  UiPointerHandler* handler = HandlerFor(hit, &owner);
  const Node* node = owner ? NodeOf(owner) : nullptr;
  if (!handler || !node || !node->interactable || !handler->AcceptsPointer()) return true;
  auto* component = dynamic_cast<Component*>(handler);
  _captures[pointerId] = {handler, owner,
                          component ? component->LifetimeToken() : std::weak_ptr<const void>()};
  handler->OnUiPointerDown({pointerId, screen});
  return true;
}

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
  const Capture capture = it->second;
  _captures.erase(it);
  if (capture.lifetime.expired()) return;
  Layout();
  GameObject* hit = HitTest(screen);
  const Node* node = NodeOf(capture.object);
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
  const bool reaches = hit && (hit == &object || hit->GetTransform().IsChildOf(object.GetTransform()));
  Click(centre);
  return reaches;
}

bool UiSystem::Scroll(Vec2 screen, float delta) {
  Layout();
  for (Transform* t = HitTest(screen) ? &HitTest(screen)->GetTransform() : nullptr; t; t = t->Parent()) {
    for (Component* component : t->Owner().Components()) {
      auto* handler = dynamic_cast<UiPointerHandler*>(component);
      if (handler && component->IsActiveAndEnabled() && handler->OnUiScroll(delta)) return true;
    }
  }
  return false;
}

void UiSystem::Process(const Input& input) {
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

bool UiSystem::IsCaptured(int pointerId) const {
  auto it = _captures.find(pointerId);
  return it != _captures.end() && !it->second.lifetime.expired();
}

}  // namespace engine
