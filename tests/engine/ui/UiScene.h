#pragma once
// Builds small widget trees in code for the UI tests.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

class UiScene {
 public:
  World world;
  UiSystem ui{world};

  GameObject& Canvas(const std::string& name, int sortOrder = 0) {
    GameObject& o = world.CreateObject(name);
    o.AddComponent<RectTransform>();
    o.AddComponent<engine::Canvas>().sortOrder = sortOrder;
    return o;
  }

  // A fixed-size element: pivot at its centre, placed at `position` from the anchor point.
  GameObject& Rect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = world.CreateObject(name, nullptr, &parent.GetTransform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
  }

  // Stretched over the whole parent.
  GameObject& Fill(GameObject& parent, const std::string& name) {
    GameObject& o = world.CreateObject(name, nullptr, &parent.GetTransform());
    o.AddComponent<RectTransform>().StretchToParent();
    return o;
  }
};

}  // namespace engine::testing
