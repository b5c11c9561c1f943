#pragma once
// RecordingClient: a realtime client for tests that records every callback, plus helpers to pump several
// clients until a condition holds (short polls with a bounded deadline).

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "realtime/client/RealtimeClient.h"

namespace realtime::test {

class RecordingClient : public RealtimeListener {
 public:
  struct EventRecord {
    uint8_t code;
    Value content;
    int32_t sender;
  };
  struct StateRecord {
    int32_t viewId;
    Value state;
    int32_t sender;
  };

  explicit RecordingClient(RealtimeClientOptions options = {}) : client(options) { client.SetListener(this); }
  ~RecordingClient() override { client.SetListener(nullptr); }

  // Number of log entries that start with `prefix`.
  int Count(const std::string& prefix) const;
  bool Has(const std::string& prefix) const { return Count(prefix) > 0; }

  void OnConnectedToMaster() override { Record("ConnectedToMaster"); }
  void OnFailedToConnect(DisconnectCause c) override {
    Record(std::string("FailedToConnect ") + DisconnectCauseName(c));
  }
  void OnMaxCcuReached() override { Record("MaxCcuReached"); }
  void OnDisconnected(DisconnectCause c) override {
    Record(std::string("Disconnected ") + DisconnectCauseName(c));
  }
  void OnJoinedRoom() override { Record("JoinedRoom"); }
  void OnJoinRandomFailed(int32_t code, const std::string&) override {
    Record("JoinRandomFailed " + std::to_string(code));
  }
  void OnJoinRoomFailed(int32_t code, const std::string&) override {
    Record("JoinRoomFailed " + std::to_string(code));
  }
  void OnCreateRoomFailed(int32_t code, const std::string&) override {
    Record("CreateRoomFailed " + std::to_string(code));
  }
  void OnLeftRoom() override { Record("LeftRoom"); }
  void OnPlayerEntered(const PlayerInfo& p) override {
    Record("PlayerEntered " + std::to_string(p.actor) + " " + p.nickname);
  }
  void OnPlayerLeft(const PlayerInfo& p) override;
  void OnMasterSwitched(const PlayerInfo& p) override { Record("MasterSwitched " + std::to_string(p.actor)); }
  void OnOwnershipTransferred(int32_t view, int32_t newOwner, int32_t previous) override;
  void OnRoomPropertiesChanged(const Properties& changed) override;
  void OnPlayerPropertiesChanged(const PlayerInfo& p, const Properties& changed) override;
  void OnInstantiated(const ViewInfo& v) override;
  void OnDestroyed(int32_t viewId) override { Record("Destroyed " + std::to_string(viewId)); }
  void OnEvent(uint8_t code, const Value& content, int32_t sender) override;
  void OnState(int32_t viewId, const Value& state, int32_t sender) override;
  void OnOperationRefused(Op op, int32_t subject, const std::string&) override;

  RealtimeClient client;
  std::vector<std::string> log;  // every callback in arrival order
  std::vector<EventRecord> events;
  std::vector<StateRecord> states;
  std::vector<ViewInfo> instantiated;
  std::vector<Properties> roomChanges;
  std::vector<std::pair<int32_t, Properties>> playerChanges;
  // Called after each callback is recorded, with its log entry; lets a test act from inside a callback.
  std::function<void(const std::string&)> afterCallback;

 private:
  void Record(const std::string& entry);
};

using Clients = std::initializer_list<RecordingClient*>;

// Dispatches every client until `done` holds or the deadline passes; returns `done()`.
bool PumpUntil(Clients clients, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
// Dispatches every client for a while (to show that something does not happen).
void PumpFor(Clients clients, std::chrono::milliseconds duration);

// Connects and waits for "connected to master".
bool ConnectToMaster(RecordingClient& c, uint16_t port, const std::string& nickname,
                     const std::string& version = "1.0");
// Creates a room (name assigned) with the matchmaking properties l and m, lobby-visible, and waits until
// joined.
bool CreateMatchRoom(RecordingClient& c, int32_t level, int32_t mode, int32_t maxPlayers);
// Random join with {"l","m"}; true when joined, false when the join failed.
bool JoinMatchRoom(RecordingClient& c, int32_t level, int32_t mode, int32_t maxPlayers);
bool JoinByName(RecordingClient& c, const std::string& name);
// Pumps until every client's player list holds all of them.
bool WaitUntilAllSeeEachOther(const std::vector<RecordingClient*>& clients);

}  // namespace realtime::test
