/*
 * Declares the component with its three scene references and four injected services. The check
 * runs only in Start, so a level gained while the menu is open does not unlock the mode until the
 * component is started again.
 */
#pragma once
// BlockModeBController: keeps mode B of the game-mode chooser locked until the player's level reaches the
// configured one, saying which level opens it.

#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/ui/Vocabulary.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class BlockModeBController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, BlockModeBController& c) {
    f("Text", c.Text);
    f("ModeB", c.ModeB);
    f("LockButton", c.LockButton);
  }

  // The data holder and the record are pointers because either may be absent; Start then returns
  // early and leaves the scene's own button and lock state untouched.
  void Construct(StaticDataHolder& staticDataHolder, Vocabulary& vocabulary, DataHolder* dataHolder,
                 PlayerGamestate* record) {
    _staticDataHolder = &staticDataHolder;
    _vocabulary = &vocabulary;
    _dataHolder = dataHolder;
    _record = record;
  }
  void Start() override;

  engine::Handle<engine::Text> Text;
  engine::Handle<engine::Button> ModeB;
  // Active exactly while ModeB is not interactable, once Start has made its decision.
  engine::ObjectHandle LockButton;

 private:
  StaticDataHolder* _staticDataHolder = nullptr;
  Vocabulary* _vocabulary = nullptr;
  DataHolder* _dataHolder = nullptr;
  PlayerGamestate* _record = nullptr;
};

}  // namespace game
