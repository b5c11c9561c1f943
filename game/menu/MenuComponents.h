#pragma once
// RegisterMenuComponents: the meta-game screens' components, by the names templates use.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry);

}  // namespace game
