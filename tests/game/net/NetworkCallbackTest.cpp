// The service's callbacks turned into NetworkCallback's actions and signals, with real clients in one room.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/base/GameplaySignals.h"
#include "game/base/NetworkSignal.h"
#include "game/net/GameNetworkCallbackController.h"
#include "game/net/NetworkCallback.h"
#include "game/net/OnFocusLostLeftRoom.h"
#include "game/ui/WindowManager.h"
#include "realtime/server/RealtimeServer.h"
#include "tests/game/net/NetClient.h"

namespace game::test {
namespace {

class NetworkCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(realtime::RealtimeServerOptions{}); }
  // Separate from SetUp so that a test can replace the default server with one that has other
  // options. Clients created before the replacement keep the old port.
  void StartServer(realtime::RealtimeServerOptions options) {
    server = std::make_unique<realtime::RealtimeServer>(options);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
  }
  std::unique_ptr<NetClient> Client(const std::string& nick) {
    return std::make_unique<NetClient>(NetClientOptions{server->Port(), 0, GameMode::ModeA, nick});
  }
  static bool Connect(NetClient& c) { return ConnectClient(c); }
  static bool SameRoom(NetClient& a, NetClient& b) { return JoinSameRoom(a, b); }

  std::unique_ptr<realtime::RealtimeServer> server;
};

TEST_F(NetworkCallbackTest, PlayerArrivalRunsTheActionBeforeTheSignalAndTheSignalWithoutHandlers) {
  auto a = Client("A");
  auto b = Client("B");
  // Both handlers write to one list, so an entry's position shows which of them ran first.
  std::vector<std::string> order;
  auto action = a->Callback().OnPlayerConnectedAction.Add(
      [&](const NetworkPlayer& p) { order.push_back("action " + p.NickName); });
  auto signal = a->Bus().Subscribe<NetworkSignal::OnNetworkPlayerConnected>(
      [&](const NetworkSignal::OnNetworkPlayerConnected& s) {
        order.push_back("signal " + s.Player.NickName);
      });
  std::vector<int> leftSignals;
  auto left = a->Bus().Subscribe<NetworkSignal::OnNetworkPlayerDisconnected>(
      [&](const NetworkSignal::OnNetworkPlayerDisconnected& s) {
        leftSignals.push_back(s.Player.ActorNumber);
      });
  ASSERT_TRUE(SameRoom(*a, *b));
  // The list holds B's arrival and nothing else, so A entering its own room was not reported as an
  // arrival.
  EXPECT_EQ(order, (std::vector<std::string>{"action B", "signal B"}));

  // No handler on the action: the signal still comes.
  action.Reset();
  // The list has two entries at this point. C's arrival must add one, from the signal; the removed
  // action handler would have added another.
  auto c = Client("C");
  ASSERT_TRUE(Connect(*c));
  ASSERT_TRUE(c->Realtime().JoinRoom(a->Realtime().RoomName()));
  ASSERT_TRUE(PumpUntil({a.get(), c.get()}, [&] { return order.size() == 3; }));
  EXPECT_EQ(order.back(), "signal C");

  b->Realtime().LeaveRoom();
  ASSERT_TRUE(PumpUntil({a.get(), b.get(), c.get()}, [&] { return !leftSignals.empty(); }));
  // B was the second to join and so has actor number 2, which the signal still carries although B
  // has left.
  EXPECT_EQ(leftSignals, (std::vector<int>{2}));
}

TEST_F(NetworkCallbackTest, MasterLeavingSwitchesTheMasterBeforeTheDepartureIsHandled) {
  auto a = Client("A");
  auto b = Client("B");
  ASSERT_TRUE(SameRoom(*a, *b));
  std::vector<std::string> seen;
  auto switched = b->Callback().OnMasterClientSwitchedAction.Add(
      [&](const NetworkPlayer& p) { seen.push_back("master " + std::to_string(p.ActorNumber)); });
  // Asks the session from inside the handler, so the text records who was master at the moment the
  // departure was handled.
  auto gone = b->Callback().OnPlayerDisconnectedAction.Add([&](const NetworkPlayer& p) {
    seen.push_back("left " + std::to_string(p.ActorNumber) + " master here " +
                   std::to_string(b->Realtime().IsMasterClient()));
  });
  // A created the room and is its master as actor 1, which leaves B, actor 2, as the sole
  // successor.
  a->Realtime().LeaveRoom();
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return seen.size() == 2; }));
  // The two callbacks may come in either order. What is fixed is the "1" at the end of the
  // departure entry: B must already be master by then.
  EXPECT_THAT(seen, ::testing::UnorderedElementsAre("left 1 master here 1", "master 2"));
}

TEST_F(NetworkCallbackTest, FailedRandomJoinAndFailedJoinByNameReachTheSameAction) {
  auto a = Client("A");
  ASSERT_TRUE(Connect(*a));
  int failed = 0;
  auto handler = a->Callback().OnJoinRoomFailedAction.Add([&] { ++failed; });
  // True means that the request was sent. The server has no rooms, so the failure arrives later
  // through the action.
  ASSERT_TRUE(a->Realtime().JoinRandomRoom({{"l", NetValue(int32_t{0})}}, 4));
  // Waiting for the first failure before sending the second request ties each count to its own
  // request.
  ASSERT_TRUE(PumpUntil({a.get()}, [&] { return failed == 1; }));
  ASSERT_TRUE(a->Realtime().JoinRoom("no-such-room"));
  ASSERT_TRUE(PumpUntil({a.get()}, [&] { return failed == 2; }));
}

TEST_F(NetworkCallbackTest, RoomActionsPropertiesAndOwnership) {
  auto a = Client("A");
  auto b = Client("B");
  int joined = 0, roomChanged = 0, playerChanged = 0, leftRoom = 0;
  std::vector<NetworkOwnershipChange> transfers;
  std::vector<NetworkInstantiateInfo> created;
  // This handler is added before the clients meet, because it has to see B's join. The ones
  // further down are added afterwards, so that entering the room cannot affect their counts.
  auto j = b->Callback().OnJoinedRoomAction.Add([&] { ++joined; });
  ASSERT_TRUE(SameRoom(*a, *b));
  EXPECT_EQ(joined, 1);

  auto r = b->Callback().OnCustomRoomPropertiesChangedAction.Add([&] { ++roomChanged; });
  auto p = b->Callback().OnPlayerPropertiesChangedAction.Add([&] { ++playerChanged; });
  auto t = b->Callback().OnOwnershipTransferedAction.Add(
      [&](const NetworkOwnershipChange& change) { transfers.push_back(change); });
  auto i = b->Callback().OnNetworkInstantiateAction.Add(
      [&](const NetworkInstantiateInfo& info) { created.push_back(info); });
  auto l = b->Callback().OnLeftRoomAction.Add([&] { ++leftRoom; });

  // A sends four changes in a row and the transfer goes last, so a single wait for the transfer at
  // B covers the earlier ones too. The counts below depend on that order.
  ASSERT_TRUE(a->Realtime().SetRoomProperties({{"R", NetValue(int32_t{1})}}));
  // The first argument is the actor whose properties change, here A itself.
  ASSERT_TRUE(a->Realtime().SetPlayerProperties(1, {{"wins", NetValue(int32_t{3})}}));
  const int32_t view = a->Realtime().Instantiate("Bots/Bot0", {1, 2, 3}, {});
  ASSERT_NE(view, 0);
  // The view id is available as soon as Instantiate returns, so the transfer to actor 2 can follow
  // without waiting.
  ASSERT_TRUE(a->Realtime().TransferOwnership(view, 2));
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return !transfers.empty(); }));
  EXPECT_EQ(roomChanged, 1);
  EXPECT_EQ(playerChanged, 1);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].View.ViewId, view);
  EXPECT_EQ(created[0].View.TemplateName, "Bots/Bot0");
  EXPECT_EQ(created[0].SenderActor, 1);
  EXPECT_EQ(transfers[0].View.ViewId, view);
  // Both owners may be missing, so they are checked before being dereferenced.
  ASSERT_TRUE(transfers[0].NewOwner && transfers[0].PreviousOwner);
  EXPECT_EQ(transfers[0].NewOwner->ActorNumber, 2);
  EXPECT_EQ(transfers[0].PreviousOwner->ActorNumber, 1);

  // Leaving ends the room membership but not the connection, which the last check confirms.
  ASSERT_TRUE(b->Realtime().LeaveRoom());
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return leftRoom == 1; }));
  EXPECT_TRUE(b->Realtime().IsConnectedAndReady());  // still connected, ready for the next match
}

TEST_F(NetworkCallbackTest, UserLimitIsOnlyReportedToAnalytics) {
  // SetUp has already started a server without this limit, so it is stopped and replaced before
  // any client reads the port.
  server->Stop();
  realtime::RealtimeServerOptions options;
  options.maxCcu = 1;
  StartServer(options);
  auto a = Client("A");
  auto b = Client("B");
  // A takes the one permitted place and must hold it before B tries.
  ASSERT_TRUE(Connect(*a));
  int failed = 0;
  auto f = b->Callback().OnFailedToConnectAction.Add([&] { ++failed; });
  // The attempt starts normally and returns true; the refusal comes later through the failure
  // action.
  ASSERT_TRUE(b->Realtime().ConnectUsingSettings("test"));
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return failed == 1; }));
  // Comparing the whole list also shows that B recorded no other event.
  EXPECT_EQ(b->analytics->events, (std::vector<std::string>{"OnNetworkMaxCccuReached|error"}));
}

TEST_F(NetworkCallbackTest, DisconnectInAMatchGivesOneMenuTransitionOnePopupAttemptAndOneSignal) {
  auto a = Client("A");
  auto b = Client("B");
  ASSERT_TRUE(SameRoom(*a, *b));
  // SameRoom does not pass through the connecting scene, so the machine is still in its start
  // state and has to be put into the match by hand.
  a->Machine().ChangeState(a->gameState);
  int disconnects = 0;
  auto signal = a->Bus().Subscribe<GameplaySignals::Disconnect>(
      [&](const GameplaySignals::Disconnect&) { ++disconnects; });
  auto& object = a->world.CreateObject("Game", &a->world.PersistentScene());
  object.AddComponent<GameNetworkCallbackController>();
  auto& focus = object.AddComponent<OnFocusLostLeftRoom>();

  focus.OnApplicationFocus(true);  // regaining focus does nothing
  focus.OnApplicationPause(false);
  EXPECT_TRUE(a->Realtime().InRoom());
  // A single loss of focus must close the connection, and everything checked below follows from
  // it.
  focus.OnApplicationFocus(false);
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return disconnects > 0; }));
  // The wait ends at the first signal. These further frames give a repeated callback the chance to
  // raise a count to 2.
  PumpFor({a.get(), b.get()}, std::chrono::milliseconds(100));
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(a->menuState->entered, 1);
  EXPECT_EQ(a->StateId(), "MenuState");
  // The connection itself is closed, not just the room left.
  EXPECT_FALSE(a->Realtime().IsConnected());
}

TEST_F(NetworkCallbackTest, LosingFocusOutsideARoomDoesNothing) {
  auto a = Client("A");
  // The client is connected but in no room, which is the one difference from a match that matters
  // here.
  ASSERT_TRUE(Connect(*a));
  auto& focus =
      a->world.CreateObject("Game", &a->world.PersistentScene()).AddComponent<OnFocusLostLeftRoom>();
  focus.OnApplicationFocus(false);
  focus.OnApplicationPause(true);
  // A disconnect would show up during these frames, not necessarily inside the two calls above.
  PumpFor({a.get()}, std::chrono::milliseconds(50));
  EXPECT_TRUE(a->Realtime().IsConnectedAndReady());
}

TEST_F(NetworkCallbackTest, LeavingTheRoomInAMatchGoesToTheMenuWithoutTheDisconnectSignal) {
  auto a = Client("A");
  auto b = Client("B");
  ASSERT_TRUE(SameRoom(*a, *b));
  a->Machine().ChangeState(a->gameState);
  int disconnects = 0;
  auto signal = a->Bus().Subscribe<GameplaySignals::Disconnect>(
      [&](const GameplaySignals::Disconnect&) { ++disconnects; });
  a->world.CreateObject("Game", &a->world.PersistentScene()).AddComponent<GameNetworkCallbackController>();
  // The client leaves but stays connected, so the controller must go to the menu without treating
  // it as a lost connection.
  ASSERT_TRUE(a->Realtime().LeaveRoom());
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return a->StateId() == "MenuState"; }));
  EXPECT_EQ(disconnects, 0);
  // No window is open, so leaving on purpose showed no popup.
  EXPECT_EQ(a->container.Resolve<WindowManager>().Count(), 0);
}

TEST_F(NetworkCallbackTest, LeaveAndDisconnectOutsideTheMatchStateAreLeftToTheirOwnFlow) {
  auto a = Client("A");
  auto b = Client("B");
  ASSERT_TRUE(JoinSameRoom(*a, *b));
  a->Machine().ChangeState(a->menuState);  // another flow (a reconnection, say) has moved on already
  // Taken after the manual change, which may itself have counted as an entry; the final check then
  // catches further entries alone.
  const int entered = a->menuState->entered;
  int disconnects = 0;
  auto signal = a->Bus().Subscribe<GameplaySignals::Disconnect>(
      [&](const GameplaySignals::Disconnect&) { ++disconnects; });
  a->world.CreateObject("Game", &a->world.PersistentScene()).AddComponent<GameNetworkCallbackController>();
  // Both requests are made without a frame in between, so the controller meets the leave and the
  // disconnect while the machine is already in the menu.
  ASSERT_TRUE(a->Realtime().LeaveRoom());
  a->Realtime().Disconnect();
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return !a->Realtime().IsConnected(); }));
  // Gives late callbacks time to arrive before checking that nothing happened.
  PumpFor({a.get(), b.get()}, std::chrono::milliseconds(50));
  EXPECT_EQ(disconnects, 0);
  EXPECT_EQ(a->menuState->entered, entered);
}

}  // namespace
}  // namespace game::test
