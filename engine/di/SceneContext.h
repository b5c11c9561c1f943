#pragma once
// SceneContext: marks a scene object whose installers build a child container for that scene.

#include "engine/core/Component.h"

namespace engine::di {

class SceneContext : public Component {};

}  // namespace engine::di
