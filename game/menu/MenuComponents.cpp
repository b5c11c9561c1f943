/*
 * Ties the menu's component classes to the names under which templates ask for them. The code
 * keeps no state: each entry goes into the registry passed in, so this has to run before a
 * template naming one of these components is built. A new menu component needs both its include
 * and its entry here. HouseAdsProvider has no entry because it is an ads provider, not a
 * component.
 */
#include "game/menu/MenuComponents.h"

#include "game/menu/AttributeViewController.h"
#include "game/menu/BlockModeBController.h"
#include "game/menu/BlockSkinButtonController.h"
#include "game/menu/Change3DAvatarViewController.h"
#include "game/menu/ChooseSkinController.h"
#include "game/menu/CreateShopItems.h"
#include "game/menu/DescriptionAttributeViewController.h"
#include "game/menu/GamePackController.h"
#include "game/menu/GlobalLeaderboardController.h"
#include "game/menu/HouseAdvertController.h"
#include "game/menu/LeaderboardFieldController.h"
#include "game/menu/PopupGamePackController.h"
#include "game/menu/RewardVideoController.h"
#include "game/menu/SetPlayerNameController.h"
#include "game/menu/ShopIconItemController.h"
#include "game/menu/ShopItemButtonController.h"
#include "game/menu/ShopItemViewController.h"
#include "game/menu/ShowAdsController.h"
#include "game/menu/ShowGlobalLeaderboardButtonController.h"
#include "game/menu/ShowRatePopupController.h"
#include "game/menu/ShowShopButtonController.h"
#include "game/menu/SkinStarController.h"
#include "game/menu/SpawnAttributesList.h"
#include "game/menu/SpawnDescriptionAttributesList.h"
#include "game/menu/TextInputField.h"
#include "game/menu/TurningView.h"

#include "engine/di/InjectableTypes.h"

namespace game {

// Class and name are given separately and the compiler does not compare them: renaming a class
// leaves its string as it was, and a mistyped string still compiles.
void RegisterMenuComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  RegisterComponent<AttributeViewController>(registry, "AttributeViewController");
  RegisterComponent<SpawnAttributesList>(registry, "SpawnAttributesList");
  RegisterComponent<DescriptionAttributeViewController>(registry, "DescriptionAttributeViewController");
  RegisterComponent<SpawnDescriptionAttributesList>(registry, "SpawnDescriptionAttributesList");
  RegisterComponent<CreateShopItems>(registry, "CreateShopItems");
  RegisterComponent<ShopItemButtonController>(registry, "ShopItemButtonController");
  RegisterComponent<ShopItemViewController>(registry, "ShopItemViewController");
  // Looks for a ShopItemButtonController among its parents when created; without one its icon
  // keeps the template's sprite.
  RegisterComponent<ShopIconItemController>(registry, "ShopIconItemController");
  // GlobalLeaderboardController holds handles to these rows, in place order.
  RegisterComponent<LeaderboardFieldController>(registry, "LeaderboardFieldController");
  RegisterComponent<GlobalLeaderboardController>(registry, "GlobalLeaderboardController");
  // HouseAdsProvider searches its panel for this component and reports Failed when there is none.
  RegisterComponent<HouseAdvertController>(registry, "HouseAdvertController");
  RegisterComponent<ShowAdsController>(registry, "ShowAdsController");
  RegisterComponent<RewardVideoController>(registry, "RewardVideoController");
  RegisterComponent<ChooseSkinController>(registry, "ChooseSkinController");
  RegisterComponent<BlockSkinButtonController>(registry, "BlockSkinButtonController");
  RegisterComponent<Change3DAvatarViewController>(registry, "Change3DAvatarViewController");
  RegisterComponent<SkinStarController>(registry, "SkinStarController");
  RegisterComponent<BlockModeBController>(registry, "BlockModeBController");
  // Reaches its packs through handles to GamePackController, the next entry.
  RegisterComponent<PopupGamePackController>(registry, "PopupGamePackController");
  RegisterComponent<GamePackController>(registry, "GamePackController");
  RegisterComponent<TurningView>(registry, "TurningView");
  // SetPlayerNameController edits the name through a handle to this type.
  RegisterComponent<TextInputField>(registry, "TextInputField");
  RegisterComponent<SetPlayerNameController>(registry, "SetPlayerNameController");
  RegisterComponent<ShowRatePopupController>(registry, "ShowRatePopupController");
  RegisterComponent<ShowShopButtonController>(registry, "ShowShopButtonController");
  RegisterComponent<ShowGlobalLeaderboardButtonController>(registry, "ShowGlobalLeaderboardButtonController");
}

}  // namespace game
