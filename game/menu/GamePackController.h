#pragma once
// GamePackController: one start pack of the pack chooser, on a toggle: its cost in coins and a description
// naming the extra ammunition for both weapons.

#include "game/cloud/DataHolder.h"

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

namespace game {

class GamePackController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, GamePackController& c) {
    f("Icon", c.Icon);
    f("Description", c.Description);
    f("Cost", c.Cost);
    f("Index", c.Index);
  }

  void Construct(DataHolder* dataHolder) { _dataHolder = dataHolder; }
  void OnCreated() override;

  void SetCost(int cost);
  // Usable with a white cost when affordable, else unusable with a red cost.
  void SetAffordable(bool affordable);
  engine::Toggle* GetToggle() const { return GetComponent<engine::Toggle>(); }

  engine::Handle<engine::Image> Icon;
  engine::Handle<engine::Text> Description;
  engine::Handle<engine::Text> Cost;
  int Index = 0;

 private:
  DataHolder* _dataHolder = nullptr;
  std::string _descriptionFormat;
};

}  // namespace game
