#pragma once
// CreateShopItems: the shop popup's list: one view per catalogue item, in catalogue order; items granting
// coins use the main template, all others the second.

#include "game/cloud/DataHolder.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/ObjectHandle.h"
#include "engine/di/Container.h"

#include <string>
#include <vector>

namespace game {

class ShopItemButtonController;

class CreateShopItems : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, CreateShopItems& c) {
    f("Parent", c.Parent);
    f("MainItem", c.MainItem);
    f("SecondItem", c.SecondItem);
  }

  void Construct(engine::di::Container& container, DataHolder* dataHolder) {
    _container = &container;
    _dataHolder = dataHolder;
  }
  void OnCreated() override;

  const std::vector<ShopItemButtonController*>& Items() const { return _items; }

  engine::ObjectHandle Parent;
  std::string MainItem;
  std::string SecondItem;

 private:
  engine::di::Container* _container = nullptr;
  DataHolder* _dataHolder = nullptr;
  std::vector<ShopItemButtonController*> _items;
};

}  // namespace game
