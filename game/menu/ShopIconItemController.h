#pragma once
// ShopIconItemController: the picture of one shop item; the three gold packs get pictures of their own, any
// other item keeps its template's.

#include "game/cloud/ShopItem.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/event/Subscription.h"
#include "engine/ui/Image.h"

#include <string>

namespace game {

class ShopItemButtonController;

class ShopIconItemController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, ShopIconItemController& c) {
    f("Icon", c.Icon);
    f("Second0", c.Second0);
    f("Second1", c.Second1);
    f("Second2", c.Second2);
  }

  void OnCreated() override;
  void OnDestroyed() override;
  void Fill(const ShopItem& item);

  engine::Handle<engine::Image> Icon;
  std::string Second0;
  std::string Second1;
  std::string Second2;

 private:
  ShopItemButtonController* _button = nullptr;
  engine::Subscription _fill;
};

}  // namespace game
