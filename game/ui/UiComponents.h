#pragma once
// RegisterUiComponents: the presentation components of the shell, by the names templates use.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterUiComponents(engine::ComponentRegistry& registry);

}  // namespace game
