#pragma once
// RegisterAppComponents: every component type of the application shell, by the names templates use.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterAppComponents(engine::ComponentRegistry& registry);

}  // namespace game
