/*
 * Declares the chooser's state and scene references. Actual and SkinOnShow tell the buy button
 * what is being offered, and that button calls UpdateSkin after a purchase, so the draw path is
 * shared by browsing and buying.
 */
#pragma once
// ChooseSkinController: the skin chooser. Browses the configured skins in a ring; an unlocked skin on show
// is worn at once and saved, a locked one shows its buy button with its gold price.

#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/Change3DAvatarViewController.h"
#include "game/menu/SkinStarController.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectHandle.h"
#include "engine/di/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>

namespace game {

// Declared only, since the two controllers hold handles to each other; the source file includes
// the full type.
class BlockSkinButtonController;

class ChooseSkinController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, ChooseSkinController& c) {
    f("BuyButton", c.BuyButton);
    f("View3dHolder", c.View3dHolder);
    f("Left", c.Left);
    f("Right", c.Right);
    f("Picture", c.Picture);
    f("Picture3d", c.Picture3d);
    f("Title", c.Title);
    f("Description", c.Description);
    f("Stars", c.Stars);
    f("Line0", c.Line0);
    f("Line1", c.Line1);
    f("Line2", c.Line2);
  }

  // The record may be null: Locked then answers false and UpdateSkin does nothing.
  void Construct(StaticDataHolder& staticDataHolder, engine::di::SignalBus& signalBus,
                 PlayerGamestate* record) {
    _staticDataHolder = &staticDataHolder;
    _signalBus = &signalBus;
    _record = record;
  }
  void OnCreated() override;
  void Start() override;
  void OnDestroyed() override;

  void UpdateSkin();
  void ShowLeft();
  void ShowRight();
  // Index of the skin on show, which is not the worn one while a locked skin is displayed. Setting
  // it directly does not redraw; UpdateSkin has to follow.
  int Actual = 0;
  // Null when Actual lies outside the list, which covers an empty or absent configuration. The
  // pointer leads into _config and is not the caller's to keep or delete.
  const PlayerSkin* SkinOnShow() const;
  // Whether the record still lists the skin as locked.
  bool Locked(int index) const;

  engine::Handle<BlockSkinButtonController> BuyButton;
  engine::Handle<Change3DAvatarViewController> View3dHolder;
  engine::Handle<engine::Button> Left;
  engine::Handle<engine::Button> Right;
  engine::Handle<engine::Image> Picture;
  engine::ObjectHandle Picture3d;
  engine::Handle<engine::Text> Title;
  engine::Handle<engine::Text> Description;
  engine::Handle<SkinStarController> Stars;
  engine::Handle<engine::Text> Line0;
  engine::Handle<engine::Text> Line1;
  engine::Handle<engine::Text> Line2;

 private:
  // Signed, so that it compares directly with Actual; 0 without a configuration.
  int Count() const { return _config ? static_cast<int>(_config->Skins.size()) : 0; }

  StaticDataHolder* _staticDataHolder = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  PlayerGamestate* _record = nullptr;
  // Shared ownership keeps the skins alive for as long as the chooser hands out pointers into
  // them.
  std::shared_ptr<PlayerConfig> _config;
  // Reset in OnDestroyed because the listeners capture this.
  engine::Subscription _left;
  engine::Subscription _right;
};

}  // namespace game
