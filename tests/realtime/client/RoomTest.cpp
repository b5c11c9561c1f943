// Room life against a real server: properties, events to every receiver group, master hand-over, actor
// numbers.

#include <gtest/gtest.h>

#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"

namespace realtime::test {
namespace {

// Takes up to three recording clients through one match room on the fixture's server and compares
// what each of them has logged and stored. Fill brings the clients in one by one; the first
// creates the room and is its master, which the tests rely on for rights and hand-over. A test
// then acts through one client and pumps the clients concerned until the effect shows at the
// others. Where something must not happen, the test pumps on for a short while or waits for a
// closing event before it looks.
class RoomTest : public ServerFixture {
 protected:
  // a creates the room (master), then b and c join it.
  void Fill(std::initializer_list<RecordingClient*> clients) {
    // The clients already inside. Its size gives both the nickname and the role: at size 0 the
    // client is "player1" and creates the room, at size 1 it is "player2" and joins.
    std::vector<RecordingClient*> in;
    for (RecordingClient* c : clients) {
      ASSERT_TRUE(ConnectToMaster(*c, port, "player" + std::to_string(in.size() + 1)));
      ASSERT_TRUE(in.empty() ? CreateMatchRoom(*c, 0, 0, 8) : JoinMatchRoom(*c, 0, 0, 8));
      in.push_back(c);
      // Waiting after each join, not once at the end, means the next client enters a room whose
      // members already know each other.
      ASSERT_TRUE(WaitUntilAllSeeEachOther(in));
    }
  }
  RecordingClient a, b, c;
};

// The position in this array becomes the property name in the test below: Byte(200) at index 2
// travels as "k2". The table is at index 9 and is looked up there as "k9", so an entry put in
// front of it moves that check to another value.
Value EveryKind() {
  return Value(Value::Array{
      Value(),
      true,
      Value::Byte(200),
      int32_t{-123456},
      2.5f,
      "text",
      Vector3{1, -2, 3.5f},
      Rotation{0.1f, 0.2f, 0.3f, 0.9f},
      Value(Value::Array{int32_t{1}, Value(Value::Array{Value::Byte(7), "deep"})}),
      Value(Value::Table{{Value("k"), int32_t{5}}, {int32_t{3}, Vector3{}}, {Value::Byte(1), false}}),
  });
}

TEST_F(RoomTest, PropertiesReachOthersTypedWithoutEchoAndLateJoinersGetThemAll) {
  Fill({&a, &b});
  const Value all = EveryKind();
  Properties room;
  for (size_t i = 0; i < all.AsArray().size(); ++i) room["k" + std::to_string(i)] = all.AsArray()[i];
  room["R"] = int32_t{1};
  ASSERT_TRUE(a.client.SetRoomProperties(room));
  ASSERT_TRUE(a.client.SetRoomProperties({{"R", int32_t{2}}}));                    // last write wins
  ASSERT_TRUE(a.client.SetPlayerProperties(b.client.LocalActor(), {{"T", "B"}}));  // master on another player
  ASSERT_TRUE(b.client.SetPlayerProperties(b.client.LocalActor(), {{"wins", int32_t{0}}}));
  EXPECT_EQ(a.client.RoomProperties().at("R"), Value(int32_t{2}));  // the setter reads its own write at once

  // The two room changes are a's two writes, and the one player change is a's "T" on b. The "wins"
  // that b set on itself is not counted here.
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.roomChanges.size() == 2 && b.playerChanges.size() == 1; }));
  for (size_t i = 0; i < all.AsArray().size(); ++i) {
    // Under "k0" lies a nil value. at() throws for a missing key, so nil has to be stored like any
    // other value and not be taken as a removal.
    const Value& got = b.client.RoomProperties().at("k" + std::to_string(i));
    EXPECT_EQ(got, all.AsArray()[i]) << got.ToString();
    EXPECT_EQ(got.Kind(), all.AsArray()[i].Kind());
  }
  EXPECT_EQ(b.client.RoomProperties().at("R"), Value(int32_t{2}));
  EXPECT_EQ(b.client.FindPlayer(b.client.LocalActor())->properties.at("T"), Value("B"));
  PumpUntil({&a, &b}, [&] { return a.playerChanges.size() == 1; });
  EXPECT_EQ(a.client.FindPlayer(b.client.LocalActor())->properties.at("wins"), Value(int32_t{0}));
  // A missing echo cannot be waited for, so the clients are pumped 50 ms longer to let one arrive
  // before the two checks below.
  PumpFor({&a, &b}, std::chrono::milliseconds(50));
  EXPECT_TRUE(a.roomChanges.empty()) << "no echo to the setter";
  EXPECT_EQ(b.playerChanges.size(), 1u) << "no echo of b's own write";

  // c enters only after the last write, so what it knows of the earlier ones has to come to it
  // with the join.
  ASSERT_TRUE(ConnectToMaster(c, port, "late"));
  ASSERT_TRUE(JoinMatchRoom(c, 0, 0, 8));
  EXPECT_EQ(c.client.RoomProperties().at("k9"), all.AsArray()[9]);
  EXPECT_EQ(c.client.RoomProperties().at("R"), Value(int32_t{2}));
  EXPECT_EQ(c.client.FindPlayer(b.client.LocalActor())->properties.at("T"), Value("B"));
  EXPECT_EQ(c.client.FindPlayer(b.client.LocalActor())->properties.at("wins"), Value(int32_t{0}));
  EXPECT_EQ(c.client.FindPlayer(a.client.LocalActor())->nickname, a.client.Nickname());
  // The size is asserted first because the next line indexes the list. c is expected last, as the
  // third to enter, and is itself part of the list.
  ASSERT_EQ(c.client.Players().size(), 3u);
  EXPECT_TRUE(c.client.Players()[2].isLocal);
}

TEST_F(RoomTest, ClientRefusesWritesItMayNotMake) {
  Fill({&a, &b});
  // b is not the master, so both writes fail at the call, without pumping. The last check shows
  // that the refused write left no trace in b's own copy of the properties.
  EXPECT_FALSE(b.client.SetRoomProperties({{"R", int32_t{1}}}));
  EXPECT_FALSE(b.client.SetPlayerProperties(a.client.LocalActor(), {{"T", "R"}}));
  EXPECT_FALSE(b.client.RoomProperties().count("R"));
}

TEST_F(RoomTest, EventsReachExactlyTheirReceiverGroupInOrder) {
  Fill({&a, &b, &c});
  const int32_t actorA = a.client.LocalActor(), actorB = b.client.LocalActor(),
                actorC = c.client.LocalActor();
  struct Case {
    ReceiverGroup group;
    int32_t target;
    std::vector<int32_t> receivers;
  };
  // The index of a case is also its event code, and b is the sender. By this table a should
  // receive 0, 3, 4, then 250; b 2, 4, 250; and c 0, 1, 4, 250.
  const Case cases[] = {
      {ReceiverGroup::Others, 0, {actorA, actorC}},
      {ReceiverGroup::Actor, actorC, {actorC}},
      {ReceiverGroup::Actor, actorB, {actorB}},  // the sender targeting itself
      {ReceiverGroup::Master, 0, {actorA}},
      {ReceiverGroup::All, 0, {actorA, actorB, actorC}},
      {ReceiverGroup::Actor, 99, {}},  // nobody of that number: dropped
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(b.client.RaiseEvent(static_cast<uint8_t>(i), Value(Value::Array{int32_t(i), Value::Byte(2)}),
                                    cases[i].group, cases[i].target));
  }
  // A final "all" event marks the end of the sequence on every client.
  ASSERT_TRUE(b.client.RaiseEvent(250, Value(), ReceiverGroup::All));
  // The wait relies on events keeping their order: once 250 is in, whatever b sent before it has
  // arrived too, and a code that is still missing was not delivered.
  ASSERT_TRUE(PumpUntil({&a, &b, &c},
                        [&] { return a.Has("Event 250") && b.Has("Event 250") && c.Has("Event 250"); }));
  for (RecordingClient* r : {&a, &b, &c}) {
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
      for (int32_t actor : cases[i].receivers) {
        if (actor == r->client.LocalActor()) expected.push_back(static_cast<uint8_t>(i));
      }
    }
    expected.push_back(250);
    std::vector<uint8_t> got;
    for (const auto& e : r->events) {
      got.push_back(e.code);
      EXPECT_EQ(e.sender, actorB) << "the server stamps the sender";
    }
    EXPECT_EQ(got, expected) << "at actor " << r->client.LocalActor();
  }
  EXPECT_EQ(a.events[0].content, Value(Value::Array{int32_t{0}, Value::Byte(2)}));
}

TEST_F(RoomTest, NewMasterIsInEffectBeforeTheDepartureIsHandledAndActorsAreNeverReused) {
  Fill({&a, &b, &c});
  const int32_t actorA = a.client.LocalActor(), actorB = b.client.LocalActor();
  ASSERT_EQ(a.client.MasterActor(), actorA);
  ASSERT_TRUE(a.client.LeaveRoom());
  // The log line of a departure carries the master known at that moment, so naming b here shows
  // the switch came first. With actors 1 and 2 it reads "PlayerLeft 1 master 2".
  const std::string left = "PlayerLeft " + std::to_string(actorA) + " master " + std::to_string(actorB);
  ASSERT_TRUE(PumpUntil(
      {&a, &b, &c}, [&] { return b.Has("MasterSwitched") && c.Has("MasterSwitched") && a.Has("LeftRoom"); }));
  for (RecordingClient* r : {&b, &c}) {
    EXPECT_TRUE(r->Has(left)) << r->log.back();
    EXPECT_EQ(r->Count("MasterSwitched " + std::to_string(actorB)), 1);
    EXPECT_EQ(r->client.MasterActor(), actorB);
  }
  EXPECT_TRUE(b.client.IsMaster());
  // Leaving keeps the connection ready for matchmaking, without a second "connected to master".
  EXPECT_TRUE(a.client.IsReadyForMatchmaking());
  EXPECT_EQ(a.Count("ConnectedToMaster"), 1);
  ASSERT_TRUE(JoinMatchRoom(a, 0, 0, 8));
  // c had the highest number so far. If the three were 1, 2 and 3, a may not get its old 1 back
  // and needs at least 4.
  EXPECT_GT(a.client.LocalActor(), c.client.LocalActor()) << "actor numbers are never reused in a room";
  EXPECT_TRUE(
      PumpUntil({&b}, [&] { return b.Has("PlayerEntered " + std::to_string(a.client.LocalActor())); }));
}

TEST_F(RoomTest, DisconnectIsALeaveForOthersAndOnlyADisconnectForTheLeaver) {
  Fill({&a, &b});
  // Read while b is still in the room, because the number is needed after b has gone.
  const int32_t actorB = b.client.LocalActor();
  b.client.Disconnect();
  // The state changes with the call itself, while the "Disconnected" entry is waited for by
  // pumping below.
  EXPECT_FALSE(b.client.IsConnected());
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Has("PlayerLeft") && b.Has("Disconnected"); }));
  EXPECT_TRUE(a.Has("PlayerLeft " + std::to_string(actorB)));
  EXPECT_TRUE(b.Has("Disconnected client request"));
  // Gives a wrongly raised "LeftRoom" 30 ms to appear before its absence is checked.
  PumpFor({&b}, std::chrono::milliseconds(30));
  EXPECT_FALSE(b.Has("LeftRoom"));
  EXPECT_FALSE(b.client.InRoom());
}

}  // namespace
}  // namespace realtime::test
