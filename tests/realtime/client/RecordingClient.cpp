#include "tests/realtime/client/RecordingClient.h"

#include <thread>

namespace realtime::test {

int RecordingClient::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& entry : log) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

void RecordingClient::Record(const std::string& entry) {
  log.push_back(entry);
  if (afterCallback) afterCallback(entry);
}

void RecordingClient::OnPlayerLeft(const PlayerInfo& p) {
  // The master in effect while the departure is handled is part of what is recorded.
  Record("PlayerLeft " + std::to_string(p.actor) + " master " + std::to_string(client.MasterActor()));
}

void RecordingClient::OnOwnershipTransferred(int32_t view, int32_t newOwner, int32_t previous) {
  Record("OwnershipTransferred " + std::to_string(view) + " " + std::to_string(newOwner) + " " +
         std::to_string(previous));
}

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

void RecordingClient::OnState(int32_t viewId, const Value& state, int32_t sender) {
  states.push_back({viewId, state, sender});
  Record("State " + std::to_string(viewId));
}

void RecordingClient::OnOperationRefused(Op op, int32_t subject, const std::string&) {
  Record("Refused " + std::to_string(static_cast<int>(op)) + " " + std::to_string(subject));
}

bool PumpUntil(Clients clients, const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (true) {
    for (RecordingClient* c : clients) c->client.Dispatch();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PumpFor(Clients clients, std::chrono::milliseconds duration) {
  PumpUntil(
      clients, [] { return false; }, duration);
}

bool ConnectToMaster(RecordingClient& c, uint16_t port, const std::string& nickname,
                     const std::string& version) {
  if (!c.client.Connect("127.0.0.1", port, version, nickname)) return false;
  return PumpUntil({&c}, [&] { return c.Has("ConnectedToMaster") || c.Has("FailedToConnect"); }) &&
         c.Has("ConnectedToMaster");
}

bool CreateMatchRoom(RecordingClient& c, int32_t level, int32_t mode, int32_t maxPlayers) {
  RoomCreateOptions options;
  options.maxPlayers = maxPlayers;
  options.properties = {{"l", level}, {"m", mode}};
  options.lobbyKeys = {"l", "m"};
  const int before = c.Count("JoinedRoom");
  if (!c.client.CreateRoom("", options)) return false;
  return PumpUntil({&c}, [&] { return c.Count("JoinedRoom") > before || c.Has("CreateRoomFailed"); }) &&
         c.Count("JoinedRoom") > before;
}

bool JoinMatchRoom(RecordingClient& c, int32_t level, int32_t mode, int32_t maxPlayers) {
  const int joined = c.Count("JoinedRoom");
  const int failed = c.Count("JoinRandomFailed");
  if (!c.client.JoinRandomRoom({{"l", level}, {"m", mode}}, maxPlayers)) return false;
  PumpUntil({&c}, [&] { return c.Count("JoinedRoom") > joined || c.Count("JoinRandomFailed") > failed; });
  return c.Count("JoinedRoom") > joined;
}

bool JoinByName(RecordingClient& c, const std::string& name) {
  const int joined = c.Count("JoinedRoom");
  const int failed = c.Count("JoinRoomFailed");
  if (!c.client.JoinRoom(name)) return false;
  PumpUntil({&c}, [&] { return c.Count("JoinedRoom") > joined || c.Count("JoinRoomFailed") > failed; });
  return c.Count("JoinedRoom") > joined;
}

bool WaitUntilAllSeeEachOther(const std::vector<RecordingClient*>& clients) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    bool all = true;
    for (RecordingClient* c : clients) {
      c->client.Dispatch();
      all = all && c->client.Players().size() == clients.size();
    }
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace realtime::test
