/*
 * Listens to the raw events of the realtime service from Initialize to Dispose and passes on the
 * sender of one code.
 */
#include "game/net/ServerEventsService.h"

#include "game/net/GameEventCode.h"
#include "game/net/ServerEventHelper.h"

namespace game {

void ServerEventsService::Initialize() {
  if (!_realtime) return;
  _serviceEvents = _realtime->AddEventHandler([this](uint8_t code, const NetValue& content, int32_t sender) {
    OnServiceEvent(code, content, sender);
  });
}

void ServerEventsService::Dispose() {
  _serviceEvents.Reset();
}

void ServerEventsService::OnServiceEvent(uint8_t eventcode, const NetValue&, int32_t senderid) {
  // Another code is no error here, as it may belong to another service, so it is skipped without a
  // log line.
  if (eventcode != GameEventCode::PlayerInited || !OnPlayerInited.HasHandlers()) return;
  OnPlayerInited.Invoke(senderid);
}

bool ServerEventsService::Send(uint8_t eventcode) {
  return _realtime && ServerEventHelper::SendEvent(*_realtime, eventcode);
}

}  // namespace game
