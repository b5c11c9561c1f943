/*
 * Fills one registry with the component types of the application, each under a string name. Types
 * listed here go through the dependency injection helper, and the net, UI, menu and match groups
 * add theirs through their own functions. The engine's widgets come from UiSystem, which calls the
 * registry's Register directly.
 */
#include "game/app/AppComponents.h"

#include "game/app/ApplicationFocusController.h"
#include "game/app/BetweenSceneController.h"
#include "game/app/BindGameInstaller.h"
#include "game/app/CloudContextInstaller.h"
#include "game/app/CoreContextInstaller.h"
#include "game/app/LoadingManager.h"
#include "game/app/LoadingProgressController.h"
#include "game/app/ReconnectingController.h"
#include "game/app/TemplateContextInstaller.h"
#include "game/match/MatchComponents.h"
#include "game/menu/MenuComponents.h"
#include "game/net/NetComponents.h"
#include "game/net/NetworkCallback.h"
#include "game/platform/PlatformInstaller.h"
#include "game/ui/AddCurrencyAnimationController.h"
#include "game/ui/UiComponents.h"

#include "engine/di/InjectableTypes.h"
#include "engine/di/SceneContext.h"
#include "engine/ui/UiSystem.h"

namespace game {

// Templates refer to these strings, so renaming a class must leave its string as it is or change
// the templates along with it. A new component type needs a line here or in one of the group
// functions.
void RegisterAppComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  RegisterComponent<engine::di::SceneContext>(registry, "SceneContext");
  RegisterComponent<PlatformInstaller>(registry, "PlatformInstaller");
  RegisterComponent<CoreContextInstaller>(registry, "CoreContextInstaller");
  RegisterComponent<CloudContextInstaller>(registry, "CloudContextInstaller");
  RegisterComponent<BindGameInstaller>(registry, "BindGameInstaller");
  RegisterComponent<TemplateContextInstaller>(registry, "TemplateContextInstaller");
  RegisterComponent<AddCurrencyAnimationController>(registry, "AddCurrencyAnimationController");
  RegisterComponent<NetworkCallback>(registry, "NetworkCallback");
  RegisterNetComponents(registry);
  RegisterComponent<BetweenSceneController>(registry, "BetweenSceneController");
  RegisterComponent<ReconnectingController>(registry, "ReconnectingController");
  RegisterComponent<LoadingProgressController>(registry, "LoadingProgressController");
  RegisterComponent<LoadingManager>(registry, "LoadingManager");
  RegisterComponent<ApplicationFocusController>(registry, "ApplicationFocusController");
  // The UiSystem constructor makes this same call on its world's registry, so given that registry,
  // the widget names are registered twice.
  engine::UiSystem::RegisterComponents(registry);
  RegisterUiComponents(registry);
  RegisterMenuComponents(registry);
  RegisterMatchComponents(registry);
}

}  // namespace game
