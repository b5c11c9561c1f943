// Matchmaking against a real server: expected properties, exact room size, full/closed/hidden rooms, version
// texts.

#include <gtest/gtest.h>

#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"

namespace realtime::test {
namespace {

// Level and mode travel as the room properties l and m. A random join names both of them and the
// room size, and the tests vary one of these at a time.
class MatchmakingTest : public ServerFixture {};

TEST_F(MatchmakingTest, RandomJoinMatchesOnlyEqualPropertiesSizeAndVersion) {
  RecordingClient host;
  ASSERT_TRUE(ConnectToMaster(host, port, "host", "1.0"));
  ASSERT_TRUE(CreateMatchRoom(host, /*level*/ 0, /*mode*/ 0, /*max*/ 3));

  // Each refused case differs from the host's room (level 0, mode 0, size 3, version 1.0) in one
  // field, so a wrong result points at that field. The joining case comes last, so the host is
  // still alone in the room while the others are refused.
  struct Case {
    const char* what;
    std::string version;
    int32_t level, mode, maxPlayers;
    bool joins;
  };
  const Case cases[] = {
      {"another level bracket", "1.0", 1, 0, 3, false}, {"another mode", "1.0", 0, 1, 3, false},
      {"another room size", "1.0", 0, 0, 4, false},     {"another version text", "i_1.0", 0, 0, 3, false},
      {"everything equal", "1.0", 0, 0, 3, true},
  };
  // Guests stay connected until the test ends. They are held by pointer because a RecordingClient
  // registers its own address as the listener and so must stay where it was built.
  std::vector<std::unique_ptr<RecordingClient>> keep;
  for (const Case& c : cases) {
    auto guest = std::make_unique<RecordingClient>();
    ASSERT_TRUE(ConnectToMaster(*guest, port, "guest", c.version)) << c.what;
    EXPECT_EQ(JoinMatchRoom(*guest, c.level, c.mode, c.maxPlayers), c.joins) << c.what;
    if (c.joins) {
      EXPECT_EQ(guest->client.RoomName(), host.client.RoomName()) << c.what;
    } else {
      // A failed random join must leave the guest able to ask again.
      EXPECT_TRUE(guest->client.IsReadyForMatchmaking()) << c.what;
    }
    // The pointer is empty after the move, so this has to be the last use of guest.
    keep.push_back(std::move(guest));
  }
}

TEST_F(MatchmakingTest, PropertyOfAnotherKindDoesNotMatch) {
  RecordingClient host, guest;
  ASSERT_TRUE(ConnectToMaster(host, port, "host"));
  ASSERT_TRUE(CreateMatchRoom(host, 0, 0, 4));
  ASSERT_TRUE(ConnectToMaster(guest, port, "guest"));
  // A byte 0 is not the int32 0 the room was created with.
  ASSERT_TRUE(guest.client.JoinRandomRoom({{"l", Value::Byte(0)}, {"m", 0}}, 4));
  // Mode and size agree with the host's room, so the kind of l alone must cause this failure.
  ASSERT_TRUE(PumpUntil({&guest}, [&] { return guest.Has("JoinRandomFailed"); }));
  EXPECT_FALSE(guest.Has("JoinedRoom"));
}

TEST_F(MatchmakingTest, FullRoomIsSkippedAndCreateFollowsAFailedJoin) {
  RecordingClient a, b, c;
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  ASSERT_TRUE(ConnectToMaster(b, port, "b"));
  ASSERT_TRUE(ConnectToMaster(c, port, "c"));
  // Integer division makes 9 / 10 equal 0, the same level that b and c ask for.
  ASSERT_TRUE(CreateMatchRoom(a, 9 / 10, 0, 2));
  // The second player takes the last of the two seats.
  ASSERT_TRUE(JoinMatchRoom(b, 0, 0, 2));

  ASSERT_FALSE(JoinMatchRoom(c, 0, 0, 2));  // the only matching room is full
  EXPECT_EQ(c.Count("JoinRandomFailed " + std::to_string(static_cast<int>(JoinError::NoMatchFound))), 1);
  // This create follows a failed random join, but a's room has no free seat, so c must get a room
  // of its own and be its master.
  ASSERT_TRUE(CreateMatchRoom(c, 0, 0, 2));
  EXPECT_NE(c.client.RoomName(), a.client.RoomName());
  EXPECT_TRUE(c.client.IsMaster());
  EXPECT_EQ(c.client.RoomProperties().at("l"), Value(0));
  EXPECT_EQ(c.client.RoomMaxPlayers(), 2);
}

// Two players who press play at the same moment: both random joins fail before either room exists, and both
// then create (as the game does from its join-failed callback). They must still end up in one room.
TEST_F(MatchmakingTest, TwoPlayersWhoStartTogetherMeet) {
  RecordingClient a, b;
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  ASSERT_TRUE(ConnectToMaster(b, port, "b"));
  // Both clients get the same hook, which creates a room with the properties and size the failed
  // join asked for. It holds c by value because the loop variable is gone by the time a callback
  // runs.
  for (RecordingClient* c : {&a, &b}) {
    c->afterCallback = [c](const std::string& entry) {
      // The hook runs after every recorded callback, so all entries but the failed join are passed
      // over.
      if (entry.rfind("JoinRandomFailed", 0) != 0) return;
      RoomCreateOptions options;
      options.maxPlayers = 4;
      options.properties = {{"l", 0}, {"m", 0}};
      options.lobbyKeys = {"l", "m"};
      c->client.CreateRoom("", options);
    };
  }
  // The order in which the two clients' requests arrive can differ from round to round, so the
  // meeting is tried twenty times.
  for (int trial = 0; trial < 20; ++trial) {
    // The logs keep growing over the rounds. Comparing with the counts from before the join keeps
    // an old JoinedRoom from ending the wait early.
    const int joinedA = a.Count("JoinedRoom"), joinedB = b.Count("JoinedRoom");
    ASSERT_TRUE(a.client.JoinRandomRoom({{"l", 0}, {"m", 0}}, 4));
    ASSERT_TRUE(b.client.JoinRandomRoom({{"l", 0}, {"m", 0}}, 4));
    ASSERT_TRUE(PumpUntil({&a, &b},
                          [&] {
                            // Two JoinedRoom entries could also mean two separate rooms; the
                            // player lists must show two players on both sides as well.
                            return a.Count("JoinedRoom") > joinedA && b.Count("JoinedRoom") > joinedB &&
                                   a.client.Players().size() == 2 && b.client.Players().size() == 2;
                          }))
        << "trial " << trial << ": " << a.client.RoomName() << " / " << b.client.RoomName();
    EXPECT_EQ(a.client.RoomName(), b.client.RoomName()) << "trial " << trial;
    // The two answers must differ, which means exactly one of the pair is master.
    EXPECT_NE(a.client.IsMaster(), b.client.IsMaster()) << "trial " << trial << ": one master";
    EXPECT_FALSE(a.Has("CreateRoomFailed") || b.Has("CreateRoomFailed"));
    const int leftA = a.Count("LeftRoom"), leftB = b.Count("LeftRoom");
    ASSERT_TRUE(a.client.LeaveRoom() && b.client.LeaveRoom());
    // Waiting for both to leave keeps this round's members out of the next round's matching.
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return a.Count("LeftRoom") > leftA && b.Count("LeftRoom") > leftB; }));
  }
  // The server publishes its figures a few times a second.
  EXPECT_TRUE(PumpUntil({&a, &b}, [&] { return server->Stats().rooms == 0; }))
      << "every room closed once empty";
}

// Only a create that follows a failed random join stands in for one: a named room, or a create out of the
// blue, is a new room even when a matching one exists.
TEST_F(MatchmakingTest, DeliberateCreatesStillMakeNewRooms) {
  RecordingClient host, plain, named, other;
  ASSERT_TRUE(ConnectToMaster(host, port, "host"));
  ASSERT_TRUE(ConnectToMaster(plain, port, "plain"));
  ASSERT_TRUE(ConnectToMaster(named, port, "named"));
  ASSERT_TRUE(ConnectToMaster(other, port, "other"));
  ASSERT_TRUE(CreateMatchRoom(host, 0, 0, 4));
  ASSERT_TRUE(CreateMatchRoom(plain, 0, 0, 4));
  EXPECT_NE(plain.client.RoomName(), host.client.RoomName()) << "no failed random join came first";

  // No room with mode 1 exists yet, so this join fails and sets up the create that follows a
  // failed join.
  EXPECT_FALSE(JoinMatchRoom(named, 0, 1, 4));
  ASSERT_TRUE(CreateMatchRoom(other, 0, 1, 4));  // a room named's failed join would now find
  RoomCreateOptions options;
  options.maxPlayers = 4;
  options.properties = {{"l", 0}, {"m", 1}};
  options.lobbyKeys = {"l", "m"};
  // The failed join came first and other's room would match, so the given name is what makes this
  // a new room.
  ASSERT_TRUE(named.client.CreateRoom("mine", options));
  ASSERT_TRUE(PumpUntil({&named}, [&] { return named.Has("JoinedRoom"); }));
  EXPECT_EQ(named.client.RoomName(), "mine");
  EXPECT_TRUE(named.client.IsMaster());
}

TEST_F(MatchmakingTest, LevelsNineAndTenNeverMeet) {
  RecordingClient nine, ten;
  ASSERT_TRUE(ConnectToMaster(nine, port, "nine"));
  ASSERT_TRUE(ConnectToMaster(ten, port, "ten"));
  // 9 / 10 is 0 and 10 / 10 is 1, so the two ask for different values of l while mode 1 and size 6
  // agree.
  ASSERT_TRUE(CreateMatchRoom(nine, 9 / 10, 1, 6));
  EXPECT_FALSE(JoinMatchRoom(ten, 10 / 10, 1, 6));
}

TEST_F(MatchmakingTest, ClosedAndHiddenRoomsAreLeftToJoinByName) {
  RecordingClient hidden, closed, guest;
  ASSERT_TRUE(ConnectToMaster(hidden, port, "hidden"));
  ASSERT_TRUE(ConnectToMaster(closed, port, "closed"));
  ASSERT_TRUE(ConnectToMaster(guest, port, "guest"));
  RoomCreateOptions options;
  options.maxPlayers = 4;
  options.properties = {{"l", 0}, {"m", 0}};
  options.lobbyKeys = {"l", "m"};
  options.visible = false;
  ASSERT_TRUE(hidden.client.CreateRoom("hidden-room", options));
  // The options are reused, so visibility is switched back on before the room is closed. Each room
  // then has just one flag turned off.
  options.visible = true;
  options.open = false;
  ASSERT_TRUE(closed.client.CreateRoom("closed-room", options));
  ASSERT_TRUE(
      PumpUntil({&hidden, &closed}, [&] { return hidden.Has("JoinedRoom") && closed.Has("JoinedRoom"); }));

  // Properties and size fit both rooms, so only the flags can keep the guest out.
  EXPECT_FALSE(JoinMatchRoom(guest, 0, 0, 4));
  EXPECT_FALSE(JoinByName(guest, "closed-room"));
  // A closed room refuses a join by name too, with its own code; the hidden one accepts it.
  EXPECT_TRUE(guest.Has("JoinRoomFailed " + std::to_string(static_cast<int>(JoinError::RoomClosed))));
  EXPECT_TRUE(JoinByName(guest, "hidden-room"));
}

TEST_F(MatchmakingTest, RoomNamesAreUniqueAndEmptyRoomsClose) {
  RecordingClient a, b;
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  ASSERT_TRUE(ConnectToMaster(b, port, "b"));
  ASSERT_TRUE(a.client.CreateRoom("arena", RoomCreateOptions{}));
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("JoinedRoom"); }));
  // CreateRoom accepts the request even though the name is in use; the refusal comes back as a
  // callback.
  ASSERT_TRUE(b.client.CreateRoom("arena", RoomCreateOptions{}));
  ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Has("CreateRoomFailed"); }));
  EXPECT_TRUE(b.Has("CreateRoomFailed " + std::to_string(static_cast<int>(JoinError::NameTaken))));

  ASSERT_TRUE(a.client.LeaveRoom());
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("LeftRoom"); }));
  // The only player has left, so the name must no longer lead to a room.
  EXPECT_FALSE(JoinByName(b, "arena"));
  EXPECT_TRUE(b.Has("JoinRoomFailed " + std::to_string(static_cast<int>(JoinError::RoomNotFound))));
}

}  // namespace
}  // namespace realtime::test
