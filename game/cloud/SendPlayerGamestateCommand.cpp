/*
 * Takes a save through local storage, upload and confirmation. Execute stores the text, marks it
 * unconfirmed in the model and the preferences, then sends or schedules. Send uploads the record
 * bound at that moment; OnSent clears both marks, while a failure schedules another Send. The save
 * count ties a reply to its save, and the model's token silences callbacks once the model is gone.
 * A shared_ptr must own the command, because sending uses shared_from_this.
 */
#include "game/cloud/SendPlayerGamestateCommand.h"

#include "game/cloud/CloudKeys.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/LocalSaveHelper.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/cloud/SerializeHelper.h"

#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace game {

void SendPlayerGamestateCommand::Execute(const CloudSignal::SendPlayerGamestateSignal& signal) {
  PlayerGamestate* record = Record();
  if (!record) {
    engine::log::Warning("SendPlayerGamestateCommand: no player record to save");
    return;
  }
  LocalSaveHelper::SaveLocal(*_prefs, SerializeHelper::ToString(*record));
  // Drops the earlier timer, so a forced save is not followed by a leftover delayed upload.
  _model->CancelPendingSend();
  // Counted before Send, which copies the number for its confirmation.
  _model->CountSave();
  _model->ShouldSendPlayerGamestate = true;
  // Set after the text is stored, so a newly raised flag refers to this save and not to an older
  // text.
  LocalSaveHelper::SetShouldLoadLocal(*_prefs, true);
  if (signal.Force) {
    Send();
  } else {
    ScheduleSend();
  }
}

PlayerGamestate* SendPlayerGamestateCommand::Record() const {
  return _container->TryResolve<PlayerGamestate>();
}

float SendPlayerGamestateCommand::Delay() const {
  auto* dataHolder = _container->TryResolve<DataHolder>();
  auto connection = dataHolder ? dataHolder->GetConfig<ConnectionConfig>() : nullptr;
  // Without a holder or a ConnectionConfig the delay is 0, for retries too.
  return connection ? connection->DelaySendPlayerGamestate : 0.0f;
}

void SendPlayerGamestateCommand::Send() {
  PlayerGamestate* record = Record();
  if (!record) return;
  // Serialised again: the record may have changed in place since the save.
  std::string text = SerializeHelper::ToString(*record);
  std::uint64_t saveCount = _model->SaveCount();
  std::weak_ptr<const void> alive = _model->Token();
  auto self = shared_from_this();
  _storage->SetUserData(
      CloudKeys::BasePlayerGamestate, text,
      [self, alive, saveCount] {
        if (!alive.expired()) self->OnSent(saveCount);
      },
      [self, alive] {
        if (alive.expired()) return;
        engine::log::Warning("SendPlayerGamestateCommand: upload failed; trying again in {} s",
                             self->Delay());
        self->ScheduleSend();
      });
}

void SendPlayerGamestateCommand::ScheduleSend() {
  auto self = shared_from_this();
  _model->SetPendingSend(_world->Tweens().DelayedCall(
      Delay(), [self] { self->Send(); }, _model->Token()));
}

void SendPlayerGamestateCommand::OnSent(std::uint64_t saveCount) {
  // A save made while this upload was on its way has its own upload coming; until that one is confirmed
  // the local copy stays the newer one, or a restart would read the older cloud copy.
  if (saveCount != _model->SaveCount()) return;
  _model->ShouldSendPlayerGamestate = false;
  LocalSaveHelper::SetShouldLoadLocal(*_prefs, false);
}

}  // namespace game
