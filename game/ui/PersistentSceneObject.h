#pragma once
// PersistentSceneObject: keeps its object across scene changes.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class PersistentSceneObject : public engine::Component {
 public:
  void OnCreated() override { GetGameObject().MarkPersistent(); }
};

}  // namespace game
