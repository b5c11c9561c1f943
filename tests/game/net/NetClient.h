#pragma once
// NetClient: one game client in the test process: its own world and container with the real realtime
// session, NetworkCallback, state machine, windows and configuration, pumped frame by frame against a real
// realtime server on loopback.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "game/base/IState.h"
#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/net/NetworkCallback.h"
#include "game/platform/IAnalytics.h"
#include "game/platform/IRealtime.h"
#include "game/platform/RealtimeSession.h"

namespace game::test {

// Analytics events as "name|body", in order.
class RecordingAnalytics : public IAnalytics {
 public:
  void SendEvent(const std::string& eventId, const std::string& body) override {
    events.push_back(eventId + "|" + body);
  }
  int Count(const std::string& entry) const;
  std::vector<std::string> events;
};

// A state that only records its entries; its id names it.
class RecordingState : public IState {
 public:
  explicit RecordingState(std::string id) : _id(std::move(id)) {}
  std::string Id() const override { return _id; }
  void OnEnter() override { ++entered; }
  void OnExit() override {}
  int entered = 0;

 private:
  std::string _id;
};

struct NetClientOptions {
  uint16_t port = 0;
  float xp = 0;
  GameMode mode = GameMode::ModeA;
  std::string nick = "Player";
  bool realGameState = false;  // the match state is the application's GameState (pauses the queue)
};

class NetClient {
 public:
  explicit NetClient(const NetClientOptions& options);
  ~NetClient();

  // The connecting scene's components, on a fresh object; returns that object.
  engine::GameObject& EnterConnectScene();
  void LeaveConnectScene();

  void Frame() { world.Frame(1.0f / 60.0f); }
  IRealtime& Realtime() { return *session; }
  MachineState& Machine() { return container.Resolve<MachineState>(); }
  NetworkCallback& Callback() { return container.Resolve<NetworkCallback>(); }
  engine::di::SignalBus& Bus() { return container.Resolve<engine::di::SignalBus>(); }
  std::string StateId() const;

  engine::World world{""};
  engine::di::Container container;
  RealtimeSession* session = nullptr;
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingState> connectState = std::make_shared<RecordingState>("ConnectToGameState");
  std::shared_ptr<IState> gameState;
  std::shared_ptr<RecordingState> menuState = std::make_shared<RecordingState>("MenuState");
  engine::GameObject* connectObject = nullptr;
};

using Clients = std::initializer_list<NetClient*>;

// Runs frames of every client until `done` holds or the deadline passes; returns done().
bool PumpUntil(Clients clients, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
void PumpFor(Clients clients, std::chrono::milliseconds duration);
// Connects with version "test" and waits until matchmaking can start.
bool ConnectClient(NetClient& c);
// Connects both; `a` creates a room of 4 and `b` joins it by name; waits until each sees the other.
bool JoinSameRoom(NetClient& a, NetClient& b);

}  // namespace game::test
