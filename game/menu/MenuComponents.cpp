#include "game/menu/MenuComponents.h"

#include "game/menu/AttributeViewController.h"
#include "game/menu/DescriptionAttributeViewController.h"
#include "game/menu/SpawnAttributesList.h"
#include "game/menu/SpawnDescriptionAttributesList.h"

#include "engine/di/InjectableTypes.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  RegisterComponent<AttributeViewController>(registry, "AttributeViewController");
  RegisterComponent<SpawnAttributesList>(registry, "SpawnAttributesList");
  RegisterComponent<DescriptionAttributeViewController>(registry, "DescriptionAttributeViewController");
  RegisterComponent<SpawnDescriptionAttributesList>(registry, "SpawnDescriptionAttributesList");
}

}  // namespace game
