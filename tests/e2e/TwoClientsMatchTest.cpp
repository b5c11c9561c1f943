// Two whole clients against one shared realtime service meet in the same room, both running at once.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "ProgramRun.h"
#include "realtime/server/RealtimeServer.h"

namespace {

using namespace std::chrono_literals;

const std::string kArena = std::string(ARENA_BIN_DIR) + "/arena";

struct Joined {
  std::string room;
  std::string actor;
  std::string players;
  std::string master;
};

// The parts of "NetworkConnectToGame: joined room NAME as actor N (players P/M, master A)".
Joined ParseJoined(const std::string& line) {
  static const std::regex pattern(
      R"(NetworkConnectToGame: joined room (\S+) as actor (\d+) \(players (\d+)/\d+, master (\d+)\))");
  std::smatch match;
  if (!std::regex_search(line, match, pattern)) return {};
  return {match[1], match[2], match[3], match[4]};
}

// A headless client that plays its autoplay script and stays in the match until stopped.
class Client {
 public:
  Client(const std::string& name, const std::string& realtime)
      : _profile(MakeTempDir("arena-e2e-" + name + "-")),
        _process(kArena, {"--headless", "--profile", _profile, "--autoplay", "--realtime", realtime,
                          "--max-seconds", "90"}) {}
  ~Client() {
    _process.Stop();
    if (!_profile.empty()) std::filesystem::remove_all(_profile);
  }

  ChildProcess& Process() { return _process; }

 private:
  std::string _profile;
  ChildProcess _process;
};

TEST(TwoClientsMatch, ProfilesAAndBMeetInOneRoomWhileBothRun) {
  realtime::RealtimeServer server(realtime::RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string address = "127.0.0.1:" + std::to_string(server.Port());

  // B starts once A is in its room, so that both do not open a room each at the same instant.
  Client a("A", address);
  const Joined joinedA = ParseJoined(a.Process().WaitForLine("NetworkConnectToGame: joined room", 60s));
  ASSERT_FALSE(joinedA.room.empty()) << "client A never joined a room:\n" << a.Process().Output();
  EXPECT_EQ(joinedA.players, "1") << a.Process().Output();

  Client b("B", address);
  const Joined joinedB = ParseJoined(b.Process().WaitForLine("NetworkConnectToGame: joined room", 60s));
  ASSERT_FALSE(joinedB.room.empty()) << "client B never joined a room:\n" << b.Process().Output();
  EXPECT_EQ(joinedB.room, joinedA.room) << b.Process().Output();
  // B finds A there: two players, A (who opened the room) its master.
  EXPECT_EQ(joinedB.players, "2") << b.Process().Output();
  EXPECT_EQ(joinedB.master, joinedA.actor) << b.Process().Output();
  // A sees B come in.
  const std::string entered = a.Process().WaitForLine("NetworkCallback: player " + joinedB.actor + " (", 20s);
  EXPECT_NE(entered, "") << a.Process().Output();
  EXPECT_TRUE(a.Process().Running()) << a.Process().Output();
  EXPECT_TRUE(b.Process().Running()) << b.Process().Output();

  a.Process().Stop();
  b.Process().Stop();
  const ProgramResult runA{.exitCode = a.Process().Wait(1s), .output = a.Process().Output()};
  const ProgramResult runB{.exitCode = b.Process().Wait(1s), .output = b.Process().Output()};
  EXPECT_EQ(runA.exitCode, 0) << runA.output;
  EXPECT_EQ(runB.exitCode, 0) << runB.output;
  EXPECT_EQ(runA.Count("NetworkConnectToGame: joined room"), 1) << runA.output;
  EXPECT_EQ(runB.Count("NetworkConnectToGame: joined room"), 1) << runB.output;
}

// Two players who press play at the same moment: both random joins fail at once, and the service still
// puts them in one room rather than one each.
TEST(TwoClientsMatch, ClientsStartedTogetherMeetInOneRoom) {
  realtime::RealtimeServer server(realtime::RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string address = "127.0.0.1:" + std::to_string(server.Port());

  Client a("A", address);
  Client b("B", address);
  const Joined joinedA = ParseJoined(a.Process().WaitForLine("NetworkConnectToGame: joined room", 60s));
  const Joined joinedB = ParseJoined(b.Process().WaitForLine("NetworkConnectToGame: joined room", 60s));
  ASSERT_FALSE(joinedA.room.empty()) << "client A never joined a room:\n" << a.Process().Output();
  ASSERT_FALSE(joinedB.room.empty()) << "client B never joined a room:\n" << b.Process().Output();
  EXPECT_EQ(joinedA.room, joinedB.room) << a.Process().Output() << "\n" << b.Process().Output();
  EXPECT_EQ(joinedA.master, joinedB.master);
  // Whoever came second sees the first already there; the first sees the second come in.
  const bool aFirst = joinedA.players == "1";
  Client& first = aFirst ? a : b;
  const Joined& second = aFirst ? joinedB : joinedA;
  EXPECT_EQ(second.players, "2");
  EXPECT_NE(first.Process().WaitForLine("NetworkCallback: player " + second.actor + " (", 20s), "")
      << first.Process().Output();
}

}  // namespace
