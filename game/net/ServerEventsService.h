#pragma once
// ServerEventsService: the match's top-level events without content; today the PlayerInited notice that a
// newcomer's character has started.

#include <cstdint>

#include "engine/di/Lifecycle.h"
#include "engine/di/Subscription.h"
#include "game/base/NetValue.h"
#include "game/net/NetworkAction.h"
#include "game/platform/IRealtime.h"

namespace game {

class ServerEventsService : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  // The sender's actor number of each PlayerInited.
  NetworkAction<int32_t> OnPlayerInited;

  void Construct(IRealtime& realtime) { _realtime = &realtime; }
  void Initialize() override;
  void Dispose() override;

  void OnServiceEvent(uint8_t eventcode, const NetValue& content, int32_t senderid);
  // The event without content, to the others.
  bool Send(uint8_t eventcode);

 private:
  IRealtime* _realtime = nullptr;
  engine::Subscription _serviceEvents;
};

}  // namespace game
