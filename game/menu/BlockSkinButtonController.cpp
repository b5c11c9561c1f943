/*
 * Sells the skin the chooser has on show. Buy raises the waiting window and fires a payment
 * signal; the unlocking, the save and the redraw sit in the callback run on completion. That
 * callback may outlive this component, so it holds copies and a handle rather than this.
 */
#include "game/menu/BlockSkinButtonController.h"

#include "game/base/CloudSignal.h"
#include "game/menu/ChooseSkinController.h"

namespace game {

void BlockSkinButtonController::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (_button) _click = _button->AddClickListener([this] { Buy(); });
}

void BlockSkinButtonController::OnDestroyed() {
  _click.Reset();
}

void BlockSkinButtonController::Buy() {
  auto* chooser = Chooser.Get();
  const PlayerSkin* skin = chooser ? chooser->SkinOnShow() : nullptr;
  // Remembered now, so the skin that was paid for is unlocked even if the player browses on before
  // the payment completes.
  const int index = chooser ? chooser->Actual : -1;
  if (!skin || !chooser->Locked(index)) return;  // an unlocked skin is never paid for twice
  if (auto* waiting = _popupFactory->GetWaiting()) _windowManager->Show(waiting, true);
  // A confirmed payment unlocks the skin even if the chooser closed meanwhile; the chooser redraws only
  // while it is there.
  engine::Handle<ChooseSkinController> still = Chooser;
  // A member named inside the lambda would capture this through [=]; local copies avoid that.
  auto* container = _container;
  auto* bus = _signalBus;
  auto* windows = _windowManager;
  auto* analytics = _analytics;
  auto* audio = _audio;
  _signalBus->Fire(
      CloudSignal::MakeGoldPaymentsSignal{.Amount = skin->Price, .OnComplete = [=]() mutable {
                                            analytics->SendEvent("Skin.Buy", "");
                                            // Resolved again at completion instead of captured
                                            // earlier, and skipped when the container has no
                                            // record.
                                            if (auto* record = container->TryResolve<PlayerGamestate>()) {
                                              auto& blocks = record->SkinBlock;
                                              // Guards against a list too short for the index.
                                              if (index < static_cast<int>(blocks.size()))
                                                blocks[index] = false;
                                            }
                                            bus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = true});
                                            // Has to follow the unlocking: UpdateSkin reads the
                                            // lock flag and wears the skin on show only when it is
                                            // clear.
                                            if (auto* open = still.Get()) open->UpdateSkin();
                                            windows->HideTop();
                                            if (audio) audio->Play(UnlockSound);
                                          }});
}

}  // namespace game
