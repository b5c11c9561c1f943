#pragma once
// CanvasGroup: fades and gates a whole subtree. alpha multiplies with enclosing groups; interactable false
// makes the widgets below ignore presses (they still catch them, so nothing behind reacts); blocksRaycasts
// false lets pointers pass through the subtree to whatever lies behind.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Fields(FieldVisitor& f, CanvasGroup& c) {
    f("Alpha", c.alpha);
    f("Interactable", c.interactable);
    f("BlocksRaycasts", c.blocksRaycasts);
    f("IgnoreParentGroups", c.ignoreParentGroups);
  }
};

}  // namespace engine
