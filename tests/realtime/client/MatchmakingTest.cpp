// Matchmaking against a real server: expected properties, exact room size, full/closed/hidden rooms, version
// texts.

#include <gtest/gtest.h>

#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"

namespace realtime::test {
namespace {

class MatchmakingTest : public ServerFixture {};

TEST_F(MatchmakingTest, RandomJoinMatchesOnlyEqualPropertiesSizeAndVersion) {
  RecordingClient host;
  ASSERT_TRUE(ConnectToMaster(host, port, "host", "1.0"));
  ASSERT_TRUE(CreateMatchRoom(host, /*level*/ 0, /*mode*/ 0, /*max*/ 3));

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
  std::vector<std::unique_ptr<RecordingClient>> keep;
  for (const Case& c : cases) {
    auto guest = std::make_unique<RecordingClient>();
    ASSERT_TRUE(ConnectToMaster(*guest, port, "guest", c.version)) << c.what;
    EXPECT_EQ(JoinMatchRoom(*guest, c.level, c.mode, c.maxPlayers), c.joins) << c.what;
    if (c.joins) {
      EXPECT_EQ(guest->client.RoomName(), host.client.RoomName()) << c.what;
    } else {
      EXPECT_TRUE(guest->client.IsReadyForMatchmaking()) << c.what;
    }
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
  ASSERT_TRUE(PumpUntil({&guest}, [&] { return guest.Has("JoinRandomFailed"); }));
  EXPECT_FALSE(guest.Has("JoinedRoom"));
}

TEST_F(MatchmakingTest, FullRoomIsSkippedAndCreateFollowsAFailedJoin) {
  RecordingClient a, b, c;
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  ASSERT_TRUE(ConnectToMaster(b, port, "b"));
  ASSERT_TRUE(ConnectToMaster(c, port, "c"));
  ASSERT_TRUE(CreateMatchRoom(a, 9 / 10, 0, 2));
  ASSERT_TRUE(JoinMatchRoom(b, 0, 0, 2));

  ASSERT_FALSE(JoinMatchRoom(c, 0, 0, 2));  // the only matching room is full
  EXPECT_EQ(c.Count("JoinRandomFailed " + std::to_string(static_cast<int>(JoinError::NoMatchFound))), 1);
  ASSERT_TRUE(CreateMatchRoom(c, 0, 0, 2));
  EXPECT_NE(c.client.RoomName(), a.client.RoomName());
  EXPECT_TRUE(c.client.IsMaster());
  EXPECT_EQ(c.client.RoomProperties().at("l"), Value(0));
  EXPECT_EQ(c.client.RoomMaxPlayers(), 2);
}

TEST_F(MatchmakingTest, LevelsNineAndTenNeverMeet) {
  RecordingClient nine, ten;
  ASSERT_TRUE(ConnectToMaster(nine, port, "nine"));
  ASSERT_TRUE(ConnectToMaster(ten, port, "ten"));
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
  options.visible = true;
  options.open = false;
  ASSERT_TRUE(closed.client.CreateRoom("closed-room", options));
  ASSERT_TRUE(
      PumpUntil({&hidden, &closed}, [&] { return hidden.Has("JoinedRoom") && closed.Has("JoinedRoom"); }));

  EXPECT_FALSE(JoinMatchRoom(guest, 0, 0, 4));
  EXPECT_FALSE(JoinByName(guest, "closed-room"));
  EXPECT_TRUE(guest.Has("JoinRoomFailed " + std::to_string(static_cast<int>(JoinError::RoomClosed))));
  EXPECT_TRUE(JoinByName(guest, "hidden-room"));
}

TEST_F(MatchmakingTest, RoomNamesAreUniqueAndEmptyRoomsClose) {
  RecordingClient a, b;
  ASSERT_TRUE(ConnectToMaster(a, port, "a"));
  ASSERT_TRUE(ConnectToMaster(b, port, "b"));
  ASSERT_TRUE(a.client.CreateRoom("arena", RoomCreateOptions{}));
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("JoinedRoom"); }));
  ASSERT_TRUE(b.client.CreateRoom("arena", RoomCreateOptions{}));
  ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Has("CreateRoomFailed"); }));
  EXPECT_TRUE(b.Has("CreateRoomFailed " + std::to_string(static_cast<int>(JoinError::NameTaken))));

  ASSERT_TRUE(a.client.LeaveRoom());
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("LeftRoom"); }));
  EXPECT_FALSE(JoinByName(b, "arena"));
  EXPECT_TRUE(b.Has("JoinRoomFailed " + std::to_string(static_cast<int>(JoinError::RoomNotFound))));
}

}  // namespace
}  // namespace realtime::test
