#include "game/ui/UiComponents.h"

#include "game/ui/AnimationCanvasGroup.h"
#include "game/ui/DestroyAfterDelay.h"
#include "game/ui/OnMouseDownChangeObjectState.h"
#include "game/ui/PersistentSceneObject.h"
#include "game/ui/PlayAudioOnClick.h"
#include "game/ui/ToggleRunCanvasAnimation.h"

#include "engine/di/InjectableTypes.h"

namespace game {

void RegisterUiComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  RegisterComponent<PersistentSceneObject>(registry, "PersistentSceneObject");
  RegisterComponent<DestroyAfterDelay>(registry, "DestroyAfterDelay");
  RegisterComponent<OnMouseDownChangeObjectState>(registry, "OnMouseDownChangeObjectState");
  RegisterComponent<PlayAudioOnClick>(registry, "PlayAudioOnClick");
  RegisterComponent<AnimationCanvasGroup>(registry, "AnimationCanvasGroup");
  RegisterComponent<ToggleRunCanvasAnimation>(registry, "ToggleRunCanvasAnimation");
}

}  // namespace game
