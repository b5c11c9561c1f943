#pragma once
// PopupGamePackController: the start-pack chooser before the game-mode chooser. Packs the coins cannot pay
// are closed (checked once, at the start; the match pays the pack); Next keeps the pick for the next match.

#include "game/cloud/CurrencyModel.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/GamePackModel.h"
#include "game/menu/GamePackController.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

#include <vector>

namespace game {

class PopupGamePackController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, PopupGamePackController& c) {
    f("Items", c.Items);
    f("Next", c.Next);
  }

  void Construct(CurrencyModel& currencyModel, GamePackModel& gamePackModel, WindowManager& windowManager,
                 PopupFactory& popupFactory, DataHolder* dataHolder) {
    _currencyModel = &currencyModel;
    _gamePackModel = &gamePackModel;
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
    _dataHolder = dataHolder;
  }
  void OnCreated() override;
  void Start() override;
  void OnDestroyed() override;
  void OnNext();

  std::vector<engine::Handle<GamePackController>> Items;
  engine::Handle<engine::Button> Next;

 private:
  CurrencyModel* _currencyModel = nullptr;
  GamePackModel* _gamePackModel = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  DataHolder* _dataHolder = nullptr;
  engine::Subscription _next;
};

}  // namespace game
