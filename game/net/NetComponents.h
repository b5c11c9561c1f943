#pragma once
// RegisterNetComponents: the scene components of the multiplayer layer, by the names scenes use.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterNetComponents(engine::ComponentRegistry& registry);

}  // namespace game
