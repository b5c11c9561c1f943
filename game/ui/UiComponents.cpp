/*
 * Ties the UI component classes to the strings under which the component registry knows them. It
 * runs as one flat list of RegisterComponent calls on the registry the caller passes in, and keeps
 * no state of its own. The class headers are included because the template calls name the classes
 * themselves. A new UI component needs both its include and its line in the list.
 */
#include "game/ui/UiComponents.h"
#include "game/ui/ChangeMusicVolume.h"
#include "game/ui/ChangeSFXVolume.h"
#include "game/ui/DisplayCoinsCurrencyController.h"
#include "game/ui/DisplayGoldCurrencyController.h"
#include "game/ui/OnPoupsAttributtesController.h"
#include "game/ui/OnPoupsSkillsController.h"
#include "game/ui/OpenAttributtesController.h"
#include "game/ui/OpenLeadboardController.h"
#include "game/ui/OpenPopupController.h"
#include "game/ui/OpenSkillsController.h"
#include "game/ui/PlayButtonController.h"
#include "game/ui/PlayerTopBarController.h"

#include "game/ui/AnimationCanvasGroup.h"
#include "game/ui/BackKeyController.h"
#include "game/ui/ButtonClickCloseTopWindow.h"
#include "game/ui/DestroyAfterDelay.h"
#include "game/ui/LocalizationTextController.h"
#include "game/ui/OnMouseDownChangeObjectState.h"
#include "game/ui/PersistentSceneObject.h"
#include "game/ui/PlayAudioOnClick.h"
#include "game/ui/PopupGameModeController.h"
#include "game/ui/PopupOnlyTextController.h"
#include "game/ui/PopupRatingController.h"
#include "game/ui/PopupYesNoController.h"
#include "game/ui/ShowPopupOnlyTextController.h"
#include "game/ui/ToggleRunCanvasAnimation.h"
#include "game/ui/WindowAnimationController.h"
#include "game/ui/WindowBackgroundController.h"

#include "engine/di/InjectableTypes.h"

namespace game {

// The string, not the C++ class name, is the key that templates use. A class can be renamed while
// its string stays, but changing a string also means changing the templates that hold it.
void RegisterUiComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  RegisterComponent<PersistentSceneObject>(registry, "PersistentSceneObject");
  RegisterComponent<DestroyAfterDelay>(registry, "DestroyAfterDelay");
  RegisterComponent<OnMouseDownChangeObjectState>(registry, "OnMouseDownChangeObjectState");
  RegisterComponent<PlayAudioOnClick>(registry, "PlayAudioOnClick");
  RegisterComponent<AnimationCanvasGroup>(registry, "AnimationCanvasGroup");
  RegisterComponent<ToggleRunCanvasAnimation>(registry, "ToggleRunCanvasAnimation");
  // Has no Fields of its own: the dimming layer finds its canvas group and image on its object and
  // its children, and is then driven by the window manager's signals.
  RegisterComponent<WindowBackgroundController>(registry, "WindowBackgroundController");
  RegisterComponent<WindowAnimationController>(registry, "WindowAnimationController");
  RegisterComponent<PopupOnlyTextController>(registry, "PopupOnlyTextController");
  RegisterComponent<PopupYesNoController>(registry, "PopupYesNoController");
  // Its Fields list names the two buttons, while the window manager, analytics, platform facts and
  // store come through Construct.
  RegisterComponent<PopupRatingController>(registry, "PopupRatingController");
  RegisterComponent<PopupGameModeController>(registry, "PopupGameModeController");
  RegisterComponent<ButtonClickCloseTopWindow>(registry, "ButtonClickCloseTopWindow");
  RegisterComponent<BackKeyController>(registry, "BackKeyController");
  // The fields set on a template here are vocabulary ids, not finished texts; they are looked up
  // at the moment of the click.
  RegisterComponent<ShowPopupOnlyTextController>(registry, "ShowPopupOnlyTextController");
  RegisterComponent<LocalizationTextController>(registry, "LocalizationTextController");
  RegisterComponent<ChangeMusicVolume>(registry, "ChangeMusicVolume");
  RegisterComponent<ChangeSFXVolume>(registry, "ChangeSFXVolume");
  RegisterComponent<DisplayCoinsCurrencyController>(registry, "DisplayCoinsCurrencyController");
  RegisterComponent<DisplayGoldCurrencyController>(registry, "DisplayGoldCurrencyController");
  // The spelling of this key is part of the contract with the templates, so correcting it here
  // alone would break the match. The same goes for the other unusually spelled keys below.
  RegisterComponent<OnPoupsAttributtesController>(registry, "OnPoupsAttributtesController");
  RegisterComponent<OnPoupsSkillsController>(registry, "OnPoupsSkillsController");
  RegisterComponent<OpenAttributtesController>(registry, "OpenAttributtesController");
  RegisterComponent<OpenLeadboardController>(registry, "OpenLeadboardController");
  RegisterComponent<OpenPopupController>(registry, "OpenPopupController");
  RegisterComponent<OpenSkillsController>(registry, "OpenSkillsController");
  RegisterComponent<PlayButtonController>(registry, "PlayButtonController");
  RegisterComponent<PlayerTopBarController>(registry, "PlayerTopBarController");
}

}  // namespace game
