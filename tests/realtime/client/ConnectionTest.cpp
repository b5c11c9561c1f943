// Connection life and the dispatch queue against a real server: pause/resume, keep-alives, limits, failures.

#include <gtest/gtest.h>

#include <thread>

#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"

namespace realtime::test {
namespace {

// Each test uses the fixture's `server` and `port`. A test that needs other limits calls
// StartServer with its own options before it connects a client.
class ConnectionTest : public ServerFixture {};

TEST_F(ConnectionTest, PauseInsideACallbackStopsMidBatchAndResumeLosesNothing) {
  RecordingClient sender, receiver;
  ASSERT_TRUE(ConnectToMaster(sender, port, "sender"));
  ASSERT_TRUE(CreateMatchRoom(sender, 0, 0, 2));
  ASSERT_TRUE(ConnectToMaster(receiver, port, "receiver"));
  ASSERT_TRUE(JoinMatchRoom(receiver, 0, 0, 2));

  // The pause comes from within the callback for code 4, after it has been recorded, so the codes
  // 0 to 4 make up the five events expected below.
  receiver.afterCallback = [&](const std::string& entry) {
    if (entry.rfind("Event 4 ", 0) == 0) receiver.client.SetQueueRunning(false);
  };
  constexpr int kEvents = 30;
  // The index is both the event code and the content, so a lost or reordered event shows up as a
  // wrong value at its position in the final loop.
  for (int i = 0; i < kEvents; ++i)
    ASSERT_TRUE(sender.client.RaiseEvent(static_cast<uint8_t>(i), int32_t{i}));
  // Wait until every event has reached the client (they all arrive in one or two packets), then dispatch.
  ASSERT_TRUE(PumpUntil({&receiver}, [&] { return !receiver.client.IsQueueRunning(); }));
  // Dispatching goes on with the queue stopped; an event that slipped past the pause would raise
  // the count above five.
  PumpFor({&receiver}, std::chrono::milliseconds(100));
  ASSERT_EQ(receiver.events.size(), 5u) << "nothing after the pausing callback";

  receiver.afterCallback = nullptr;
  receiver.client.SetQueueRunning(true);
  ASSERT_TRUE(PumpUntil({&receiver}, [&] { return receiver.events.size() == kEvents; }));
  for (int i = 0; i < kEvents; ++i) EXPECT_EQ(receiver.events[i].content, Value(int32_t{i}));
}

TEST_F(ConnectionTest, KeepAlivesContinueWhileTheMainThreadIsBusy) {
  RealtimeServerOptions options;
  // Both ends use 400 ms, so the 1500 ms sleep lasts more than three timeouts. The connection can
  // outlive it only if keep-alives do not depend on Dispatch being called.
  options.peerTimeoutMs = 400;
  StartServer(options);
  RealtimeClientOptions clientOptions;
  clientOptions.peerTimeoutMs = 400;
  RecordingClient loading(clientOptions), other;
  ASSERT_TRUE(ConnectToMaster(loading, port, "loading"));
  ASSERT_TRUE(CreateMatchRoom(loading, 0, 0, 2));
  ASSERT_TRUE(ConnectToMaster(other, port, "other"));
  ASSERT_TRUE(JoinMatchRoom(other, 0, 0, 2));
  loading.client.SetQueueRunning(false);
  // The main thread neither dispatches nor sends for several timeout lengths (a long scene load).
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The other player is asked first, because it would have been told if the server had dropped the
  // sleeping one.
  PumpFor({&other}, std::chrono::milliseconds(20));
  EXPECT_FALSE(other.Has("PlayerLeft"));
  loading.client.SetQueueRunning(true);
  // One dispatch after resuming brings out a queued disconnect before the log is checked.
  loading.client.Dispatch();
  EXPECT_FALSE(loading.Has("Disconnected"));
  EXPECT_TRUE(loading.client.InRoom());
}

TEST_F(ConnectionTest, UserLimitRefusesWithItsOwnReasonThenFailsTheConnect) {
  RealtimeServerOptions options;
  options.maxCcu = 2;
  StartServer(options);
  RecordingClient first, second, third;
  ASSERT_TRUE(ConnectToMaster(first, port, "first"));
  ASSERT_TRUE(ConnectToMaster(second, port, "second"));
  // Connect only starts the attempt, so it returns true even here; the refusal arrives later
  // through callbacks.
  ASSERT_TRUE(third.client.Connect("127.0.0.1", port, "1.0", "third"));
  ASSERT_TRUE(PumpUntil({&third}, [&] { return third.Has("FailedToConnect"); }));
  // Comparing the whole log fixes the order of the two callbacks and rules out any other.
  EXPECT_EQ(third.log, (std::vector<std::string>{"MaxCcuReached", "FailedToConnect user limit reached"}));
  EXPECT_FALSE(third.client.IsConnected());

  first.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&first}, [&] { return first.Has("Disconnected"); }));
  // ConnectToMaster stops waiting at any FailedToConnect entry in the log, so the old one has to
  // go first.
  third.log.clear();
  EXPECT_TRUE(PumpUntil({&third}, [&] { return ConnectToMaster(third, port, "third"); }));
}

TEST_F(ConnectionTest, UnreachableServerFailsTheConnect) {
  const uint16_t closed = port;
  server->Stop();
  RealtimeClientOptions options;
  // A 300 ms limit makes the failure arrive well within PumpUntil's default deadline of 5000 ms.
  options.connectTimeoutMs = 300;
  RecordingClient client(options);
  ASSERT_TRUE(client.client.Connect("127.0.0.1", closed, "1.0", "nobody"));
  ASSERT_TRUE(PumpUntil({&client}, [&] { return client.Has("FailedToConnect"); }));
  EXPECT_EQ(client.log, (std::vector<std::string>{"FailedToConnect server unreachable"}));
}

TEST_F(ConnectionTest, LostConnectionRaisesDisconnectedOnly) {
  RecordingClient a;
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  ASSERT_TRUE(CreateMatchRoom(a, 0, 0, 2));
  server->Stop();
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("Disconnected"); }));
  // The extra pumping gives a repeated Disconnected or a late LeftRoom time to appear before the
  // counts are checked.
  PumpFor({&a}, std::chrono::milliseconds(30));
  EXPECT_EQ(a.Count("Disconnected"), 1);
  EXPECT_FALSE(a.Has("LeftRoom"));
  EXPECT_FALSE(a.client.InRoom());
  EXPECT_FALSE(a.client.IsConnected());
}

TEST_F(ConnectionTest, OperationsNeedTheRightState) {
  RecordingClient a;
  EXPECT_FALSE(a.client.JoinRandomRoom({}, 0)) << "not connected";
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  EXPECT_FALSE(a.client.Connect("127.0.0.1", port, "1.0", "again"));
  // Connected but in no room: RaiseEvent answers false, and Instantiate answers 0 instead of a
  // view id.
  EXPECT_FALSE(a.client.RaiseEvent(1, Value()));
  EXPECT_EQ(a.client.Instantiate("Bullet", {}, {}), 0);
  // Nothing is dispatched after this call, so the join is still pending when CreateRoom is tried.
  ASSERT_TRUE(a.client.JoinRandomRoom({}, 0));
  EXPECT_FALSE(a.client.CreateRoom("", {})) << "a join is under way";
}

}  // namespace
}  // namespace realtime::test
