#pragma once
// RegisterMatchComponents: the component types of the match scene, the arena's engine ones included
// (level, physics, navigation), for templates and injection.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterMatchComponents(engine::ComponentRegistry& registry);

}  // namespace game
