/*
 * Carries small addressed events over two top-level event codes, one for events with a parameter
 * and one for those without. Sending packs the id, the sub-code and the optional parameter into an
 * EventStream. Receiving runs the other way: the handler added in Initialize passes raw events to
 * OnServiceEvent, which checks their shape, and Deliver fires the listeners of the id. Construct
 * has to come before Initialize, otherwise no handler is added.
 */
#include "game/net/NetworkEventsService.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/net/CoreEngineEvents.h"
#include "game/net/EventStream.h"
#include "game/net/ServerEventHelper.h"

namespace game {

void NetworkEventsService::Initialize() {
  if (!_realtime) return;
  _serviceEvents = _realtime->AddEventHandler([this](uint8_t code, const NetValue& content, int32_t sender) {
    OnServiceEvent(code, content, sender);
  });
}

void NetworkEventsService::Dispose() {
  // Ends only the feed from the realtime service; the entries in _listeners stay.
  _serviceEvents.Reset();
}

engine::Subscription NetworkEventsService::AddListener(int32_t id, EventAction action) {
  return _listeners[id].Subscribe(std::move(action));
}

size_t NetworkEventsService::ListenerCount(int32_t id) const {
  // Looks up with find, since operator[] would create an entry and change what HasEntry answers.
  auto it = _listeners.find(id);
  return it == _listeners.end() ? 0 : it->second.Count();
}

bool NetworkEventsService::SendEvent(int32_t id, uint8_t eventID) {
  if (!_realtime) return false;
  EventStream stream;
  // The receiver asks for a uint8_t in this slot and drops the event otherwise, so the sub-code
  // goes in as a byte.
  stream.Write(id).Write(NetValue::Byte(eventID));
  return ServerEventHelper::SendEvent(*_realtime, CoreEngineEvents::SendEvent, stream);
}

bool NetworkEventsService::SendEvent(int32_t id, uint8_t eventID, const NetValue& parameters) {
  if (!_realtime) return false;
  EventStream stream;
  stream.Write(id).Write(NetValue::Byte(eventID)).Write(parameters);
  return ServerEventHelper::SendEvent(*_realtime, CoreEngineEvents::SendEventParameters, stream);
}

bool NetworkEventsService::SendEvent(int32_t id, uint8_t eventID, const NetValue& parameters,
                                     int32_t sendToActorId) {
  if (!_realtime) return false;
  EventStream stream;
  stream.Write(id).Write(NetValue::Byte(eventID)).Write(parameters);
  return ServerEventHelper::SendEvent(*_realtime, CoreEngineEvents::SendEventParameters, stream,
                                      sendToActorId);
}

void NetworkEventsService::OnServiceEvent(uint8_t eventcode, const NetValue& content, int32_t senderid) {
  if (eventcode != CoreEngineEvents::SendEvent && eventcode != CoreEngineEvents::SendEventParameters) return;
  // The content comes from another client: take it only in the shape this code carries.
  const NetValue::Array* values = content.TryGet<NetValue::Array>();
  // The length must match the code: [7, 3] passes under SendEvent, but under SendEventParameters
  // it has 2 values instead of 3 and is dropped.
  const size_t expected = eventcode == CoreEngineEvents::SendEvent ? 2 : 3;
  const bool shaped = values && values->size() == expected;
  // Indexing happens only after the size check; a wrong shape leaves both pointers null for the
  // one test below.
  const int32_t* id = shaped ? (*values)[0].TryGet<int32_t>() : nullptr;
  const uint8_t* eventID = shaped ? (*values)[1].TryGet<uint8_t>() : nullptr;
  if (!id || !eventID) {
    engine::log::Warning("NetworkEventsService: dropped a malformed event {} from actor {}: {}", eventcode,
                         senderid, content.ToString());
    return;
  }
  std::optional<NetValue> parameter;
  if (expected == 3) parameter = (*values)[2];
  Deliver(*id, *eventID, parameter, senderid);
}

void NetworkEventsService::Deliver(int32_t id, uint8_t eventID, const std::optional<NetValue>& parameter,
                                   int32_t sender) {
  auto it = _listeners.find(id);
  if (it != _listeners.end()) it->second.Fire(eventID, parameter, sender);
}

}  // namespace game
