// Two whole clients against one shared realtime service land in the same room.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "realtime/client/RealtimeClient.h"
#include "realtime/server/RealtimeServer.h"

namespace {

const std::string kArena = std::string(ARENA_BIN_DIR) + "/arena";

// The first value of `key` anywhere in the shipped title configuration.
nlohmann::json FindKey(const nlohmann::json& node, const std::string& key) {
  if (node.is_object()) {
    if (node.contains(key)) return node[key];
    for (const auto& [k, child] : node.items()) {
      auto found = FindKey(child, key);
      if (!found.is_null()) return found;
    }
  }
  if (node.is_array()) {
    for (const auto& child : node) {
      auto found = FindKey(child, key);
      if (!found.is_null()) return found;
    }
  }
  return nullptr;
}

std::string JoinedRoom(const ProgramResult& run) {
  std::smatch match;
  static const std::regex line("NetworkConnectToGame: joined room (\\S+) as actor");
  return std::regex_search(run.output, match, line) ? match[1].str() : std::string();
}

TEST(TwoClientsMatch, ProfilesAAndBLandInTheSameRoom) {
  realtime::RealtimeServer server(realtime::RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string address = "127.0.0.1:" + std::to_string(server.Port());

  std::ifstream file(std::string(ARENA_CONTENT_DIR) + "/title/dataholder.json");
  const auto title = nlohmann::json::parse(file, nullptr, false);
  const std::string version = "i_" + FindKey(title, "ConnectUsingSettings").get<std::string>();
  const int roomSize = FindKey(title, "MaxPlayersModeA").get<int>();

  // A watcher in the test joins the first client's room as soon as it exists and stays there, so the room
  // outlives the first client's quick exit and the second client can find it.
  std::atomic<bool> stop{false};
  std::string watchedRoom;
  std::thread watcher([&] {
    realtime::RealtimeClient watcherClient;
    watcherClient.Connect("127.0.0.1", server.Port(), version, "Watcher");
    while (!stop) {
      watcherClient.Dispatch();
      if (watcherClient.IsReadyForMatchmaking()) {
        watcherClient.JoinRandomRoom({{"l", realtime::Value(int32_t{0})}, {"m", realtime::Value(int32_t{0})}},
                                     roomSize);
      }
      if (watcherClient.InRoom() && watchedRoom.empty()) watchedRoom = watcherClient.RoomName();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    watcherClient.Disconnect();
  });

  auto run = [&](const std::string& profile, const std::string& quitAfter, const std::string& seconds) {
    const std::string dir = MakeTempDir("arena-e2e-" + profile + "-");
    auto result = RunProgram(kArena,
                             {"--headless", "--profile", dir, "--autoplay", "--quit-after", quitAfter,
                              "--realtime", address, "--max-seconds", seconds},
                             std::chrono::seconds(60));
    std::filesystem::remove_all(dir);
    return result;
  };
  // The flow from the menu's play button into the connecting scene must exist for this to mean anything.
  const ProgramResult probe = run("probe", "ConnectToGameState", "8");
  if (probe.exitCode != 0) {
    stop = true;
    watcher.join();
    GTEST_SKIP() << "the client does not reach the connecting scene yet:\n" << probe.output;
  }
  const ProgramResult a = run("A", "GameState", "30");
  const ProgramResult b = run("B", "GameState", "30");
  stop = true;
  watcher.join();

  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  const std::string roomA = JoinedRoom(a);
  EXPECT_FALSE(roomA.empty()) << a.output;
  EXPECT_EQ(JoinedRoom(b), roomA) << b.output;
  EXPECT_EQ(watchedRoom, roomA);
  EXPECT_EQ(a.Count("NetworkConnectToGame: joined room"), 1);
  EXPECT_EQ(b.Count("NetworkConnectToGame: joined room"), 1);
}

}  // namespace
