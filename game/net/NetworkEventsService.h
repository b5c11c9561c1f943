#pragma once
// NetworkEventsService: events addressed to one networked object by its view id (or 0, the match-wide
// particle channel). Listeners register per id; an event for an id nobody listens to is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/di/Lifecycle.h"
#include "engine/di/Subscription.h"
#include "engine/event/Event.h"
#include "game/base/NetValue.h"
#include "game/platform/IRealtime.h"

namespace game {

class NetworkEventsService : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  // (sub-code, parameter or none, sender's actor number).
  using EventAction = std::function<void(uint8_t, const std::optional<NetValue>&, int32_t)>;

  void Construct(IRealtime& realtime) { _realtime = &realtime; }
  void Initialize() override;
  void Dispose() override;

  // Appends `action` to the listeners of `id`, until the returned subscription is dropped; handlers of one id
  // run in the order they were added. The id's entry stays once made, possibly empty.
  [[nodiscard]] engine::Subscription AddListener(int32_t id, EventAction action);
  // Whether `id` has an entry, and how many actions it holds.
  bool HasEntry(int32_t id) const { return _listeners.count(id) > 0; }
  size_t ListenerCount(int32_t id) const;

  // Code 101 [id, eventID] to the others.
  bool SendEvent(int32_t id, uint8_t eventID);
  // Code 100 [id, eventID, parameters] to the others.
  bool SendEvent(int32_t id, uint8_t eventID, const NetValue& parameters);
  // Code 100 [id, eventID, parameters] to the one player sendToActorId.
  bool SendEvent(int32_t id, uint8_t eventID, const NetValue& parameters, int32_t sendToActorId);

  // Dispatches a raw event of the service to the listeners of its id.
  void OnServiceEvent(uint8_t eventcode, const NetValue& content, int32_t senderid);

 private:
  using Entry = engine::Event<uint8_t, const std::optional<NetValue>&, int32_t>;
  void Deliver(int32_t id, uint8_t eventID, const std::optional<NetValue>& parameter, int32_t sender);

  IRealtime* _realtime = nullptr;
  engine::Subscription _serviceEvents;
  std::map<int32_t, Entry> _listeners;  // nodes stay put, so a handler may add listeners to other ids
};

}  // namespace game
