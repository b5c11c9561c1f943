/*
 * Turns a client's callbacks into a readable log and drives several clients through a test by
 * dispatching them in turn. Dispatch runs the callbacks; those with data worth checking store it
 * in a list, then Record adds the log line and calls the test's hook. The connect, create and join
 * helpers start an operation, pump until the log shows an outcome and return whether it succeeded.
 * The log is not emptied here, so the room helpers count entries before a request and look for new
 * ones, while ConnectToMaster searches the whole log.
 */
#include "tests/realtime/client/RecordingClient.h"
#include "tests/support/PumpUntil.h"

#include <algorithm>

namespace realtime::test {

// Starting rfind at position 0 lets it match only at the front of an entry. "Event 4" therefore
// also counts "Event 40 from 1", and a trailing space is needed to tell them apart. An empty
// prefix counts every entry.
int RecordingClient::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& entry : log) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// The entry is logged before the hook runs, so a hook that calls Count or Has already finds it.
// The hook runs inside the client's dispatch.
void RecordingClient::Record(const std::string& entry) {
  log.push_back(entry);
  if (afterCallback) afterCallback(entry);
}

void RecordingClient::OnPlayerLeft(const PlayerInfo& p) {
  // The master in effect while the departure is handled is part of what is recorded.
  Record("PlayerLeft " + std::to_string(p.actor) + " master " + std::to_string(client.MasterActor()));
}

// Tests compare this text as a whole: "OwnershipTransferred 7 2 1" says that view 7 went to actor
// 2 from actor 1.
void RecordingClient::OnOwnershipTransferred(int32_t view, int32_t newOwner, int32_t previous) {
  Record("OwnershipTransferred " + std::to_string(view) + " " + std::to_string(newOwner) + " " +
         std::to_string(previous));
}

// The data is stored before Record is called, so the hook can read it from the list. The callbacks
// below that fill a list keep the same order.
void RecordingClient::OnRoomPropertiesChanged(const Properties& changed) {
  roomChanges.push_back(changed);
  Record("RoomPropertiesChanged");
}

void RecordingClient::OnPlayerPropertiesChanged(const PlayerInfo& p, const Properties& changed) {
  playerChanges.emplace_back(p.actor, changed);
  Record("PlayerPropertiesChanged " + std::to_string(p.actor));
}

void RecordingClient::OnInstantiated(const ViewInfo& v) {
  instantiated.push_back(v);
  Record("Instantiated " + std::to_string(v.viewId));
}

void RecordingClient::OnEvent(uint8_t code, const Value& content, int32_t sender) {
  events.push_back({code, content, sender});
  Record("Event " + std::to_string(code) + " from " + std::to_string(sender));
}

// The log names only the view; the value and the sender have to be read from states.
void RecordingClient::OnState(int32_t viewId, const Value& state, int32_t sender) {
  states.push_back({viewId, state, sender});
  Record("State " + std::to_string(viewId));
}

// The operation is logged as its number, and the message text is dropped.
void RecordingClient::OnOperationRefused(Op op, int32_t subject, const std::string&) {
  Record("Refused " + std::to_string(static_cast<int>(op)) + " " + std::to_string(subject));
}

namespace {

void Dispatch(Clients clients) {
  for (RecordingClient* c : clients) c->client.Dispatch();
}

}  // namespace

// Clients refers to a temporary array that lives until the caller's full expression ends, so the
// list may be used during this call but must not be kept.
bool PumpUntil(Clients clients, const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  return test_support::PumpUntil([&] { Dispatch(clients); }, done, deadline);
}

void PumpFor(Clients clients, std::chrono::milliseconds duration) {
  test_support::PumpFor([&] { Dispatch(clients); }, duration);
}

bool ConnectToMaster(RecordingClient& c, uint16_t port, const std::string& nickname,
                     const std::string& version) {
  // False here means the client would not start an attempt; nothing is pumped then. A failed
  // connect and a passed deadline also give false.
  if (!c.client.Connect("127.0.0.1", port, version, nickname)) return false;
  return PumpUntil({&c}, [&] { return c.Has("ConnectedToMaster") || c.Has("FailedToConnect"); }) &&
         c.Has("ConnectedToMaster");
}

bool CreateMatchRoom(RecordingClient& c, int32_t level, int32_t mode, int32_t maxPlayers) {
  RoomCreateOptions options;
  options.maxPlayers = maxPlayers;
  options.properties = {{"l", level}, {"m", mode}};
  options.lobbyKeys = {"l", "m"};
  // The client may have joined rooms before, so only a JoinedRoom beyond this count is taken as
  // success.
  const int before = c.Count("JoinedRoom");
  if (!c.client.CreateRoom("", options)) return false;
  return PumpUntil({&c}, [&] { return c.Count("JoinedRoom") > before || c.Has("CreateRoomFailed"); }) &&
         c.Count("JoinedRoom") > before;
}

bool JoinMatchRoom(RecordingClient& c, int32_t level, int32_t mode, int32_t maxPlayers) {
  const int joined = c.Count("JoinedRoom");
  const int failed = c.Count("JoinRandomFailed");
  if (!c.client.JoinRandomRoom({{"l", level}, {"m", mode}}, maxPlayers)) return false;
  // The result is ignored because a failure ends the wait as well. The count below decides, and a
  // passed deadline also gives false.
  PumpUntil({&c}, [&] { return c.Count("JoinedRoom") > joined || c.Count("JoinRandomFailed") > failed; });
  return c.Count("JoinedRoom") > joined;
}

// Works like JoinMatchRoom, but watches JoinRoomFailed, the callback for a join by name.
bool JoinByName(RecordingClient& c, const std::string& name) {
  const int joined = c.Count("JoinedRoom");
  const int failed = c.Count("JoinRoomFailed");
  if (!c.client.JoinRoom(name)) return false;
  PumpUntil({&c}, [&] { return c.Count("JoinedRoom") > joined || c.Count("JoinRoomFailed") > failed; });
  return c.Count("JoinedRoom") > joined;
}

// Takes a vector because the fixture builds its list step by step, which an initializer list
// cannot do.
bool WaitUntilAllSeeEachOther(const std::vector<RecordingClient*>& clients) {
  return test_support::PumpUntil(
      [&] {
        for (RecordingClient* c : clients) c->client.Dispatch();
      },
      [&] {
        // Only the sizes are compared: with three clients each list must hold three players. A
        // player in the room who is not in the list would keep this from becoming true.
        return std::all_of(clients.begin(), clients.end(),
                           [&](RecordingClient* c) { return c->client.Players().size() == clients.size(); });
      });
}

}  // namespace realtime::test
