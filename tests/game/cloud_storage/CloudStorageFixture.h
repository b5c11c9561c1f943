#pragma once
// CloudStorageFixture: a real backend on SQLite on a loopback port, a small world whose frames deliver the
// client's replies, and a container holding the three storages as the client binds them.

#include "game/cloud/BackendTitleCloudStorage.h"
#include "game/cloud/BackendTitleStatisticsStorage.h"
#include "game/cloud/BackendUserCloudStorage.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/platform/BackendSession.h"

#include "backend/client/BackendClient.h"
#include "backend/server/BackendServer.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscription.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace game::testing {

// A fresh folder under the system temp folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// Pumps frames until `done` or the deadline; false on the deadline.
bool RunUntil(engine::World& world, const std::function<bool()>& done,
              std::chrono::milliseconds deadline = std::chrono::seconds(5));
// Pumps frames for a while (for replies that run no callback).
void RunFor(engine::World& world, std::chrono::milliseconds duration);

class CloudStorageFixture : public ::testing::Test {
 public:
  static constexpr const char* kAdminKey = "cloud-storage-test-admin";

  void SetUp() override;
  void TearDown() override;

  std::string BaseUrl() const;
  void StartServer();
  void StopServer();
  // A client of its own for setting up data (admin calls, other players).
  std::unique_ptr<backend::BackendClient> HelperClient();
  // Runs one helper call to its end on the fixture's world.
  template <typename Call>
  void Helper(Call call) {
    bool done = false;
    std::string failure;
    call([&] { done = true; },
         [&](const backend::Error& error) {
           failure = error.message;
           done = true;
         });
    ASSERT_TRUE(RunUntil(world, [&] { return done; }));
    ASSERT_EQ(failure, "");
  }
  // Logs the storage in and fails the test unless it succeeds.
  void Login();
  // Binds a title configuration whose shop version is `version`.
  void BindShopVersion(const std::string& version);
  // The container with the storages over a fresh session and the profile's preference store: a new run of
  // the client on the same profile.
  void BuildContainer();

  TempFolder folder;
  std::atomic<int64_t> clockShift{0};  // seconds added to the service's clock
  std::unique_ptr<backend::BackendServer> server;
  uint16_t port = 0;
  engine::World world;
  std::unique_ptr<engine::di::Container> container;
  std::shared_ptr<BackendSession> session;
  engine::di::SignalBus* bus = nullptr;
  int loudSignals = 0;       // CloudCommunicationErrorSignal
  int inventorySignals = 0;  // GetPlayerInventorySignal
  engine::Subscription loudSubscription;
  engine::Subscription inventorySubscription;

  BackendUserCloudStorage* user = nullptr;
  BackendTitleCloudStorage* title = nullptr;
  BackendTitleStatisticsStorage* statistics = nullptr;
  CurrencyModel* currency = nullptr;
  PlayerGamestateModel* gamestate = nullptr;
};

}  // namespace game::testing
