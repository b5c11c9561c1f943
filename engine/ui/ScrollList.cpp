/*
 * Stacks active children from the top and shifts them by a scroll offset. Layout measures the view
 * and content heights, which set the limit that dragging and the wheel are clamped to. Input
 * changes only the offset; items move at the next layout.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float ScrollList::MaxScroll() const {
  return std::max(0.0f, _contentHeight - _viewHeight);
}

void ScrollList::SetScroll(float scroll) {
  _scroll = std::clamp(scroll, 0.0f, MaxScroll());
}

void ScrollList::OnUiPointerDown(const UiPointer& pointer) {
  const auto* rect = GetComponent<RectTransform>();
  Vec2 local;
  _dragging = rect && rect->ScreenToLocal(pointer.screen, local);
  _dragStartY = local.y;
  // Each drag is measured from this starting point, so going past an end and back does not shift
  // the content against the pointer.
  _dragStartScroll = _scroll;
}

void ScrollList::OnUiPointerDrag(const UiPointer& pointer) {
  const auto* rect = GetComponent<RectTransform>();
  Vec2 local;
  if (!_dragging || !rect || !rect->ScreenToLocal(pointer.screen, local)) return;
  // Dragging up (local y grows) moves the content up, i.e. scrolls further down the list.
  SetScroll(_dragStartScroll + (local.y - _dragStartY));
}

void ScrollList::OnUiPointerUp(const UiPointer&, bool) {
  _dragging = false;
}

bool ScrollList::OnUiScroll(float delta) {
  const float before = _scroll;
  SetScroll(_scroll - delta * wheelStep);
  // True even at an end of the list, as long as there is something to scroll.
  return _scroll != before || MaxScroll() > 0;
}

void ScrollList::OnUiLayout() {
  const auto* own = GetComponent<RectTransform>();
  if (!own) return;
  _viewHeight = own->Rect().size.y;
  float y = padding;
  int count = 0;
  for (Transform* child : GetTransform().Children()) {
    GameObject& object = child->Owner();
    if (object.IsDestroyed() || !object.ActiveSelf()) continue;
    auto* item = object.GetComponent<RectTransform>();
    if (!item) continue;
    if (count++ > 0) y += spacing;
    item->anchorMin = {0, 1};
    item->anchorMax = {1, 1};
    item->pivot = {0.5f, 1};
    item->sizeDelta.x = 0;
    // The item hangs from the top edge with y up: at y 110 and scroll 30 it sits at -80.
    item->anchoredPosition = {0, -(y - _scroll)};
    y += item->sizeDelta.y;
  }
  _contentHeight = y + padding;
  // Items removed or the view grown: keep the scroll in range (items are placed next layout).
  _scroll = std::clamp(_scroll, 0.0f, MaxScroll());
}

}  // namespace engine
