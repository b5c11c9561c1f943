/*
 * Runs the client's cloud side from AppOptions alone and checks where its backend comes from. With
 * no backend URL it starts one in the process, keeps its database in the profile folder and finds
 * the same player there on the next run. With a URL it uses that service and starts nothing
 * itself. ClientRun builds the container for one run; its Login pumps the world until a reply
 * arrives, and the tests then read the log, the profile folder and EmbeddedServices to see what
 * happened.
 */
#include "game/base/CloudSignal.h"
#include "game/cloud/BackendTitleCloudStorage.h"
#include "game/cloud/BackendUserCloudStorage.h"
#include "game/cloud/CloudKeys.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/GuestAccountManager.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/platform/AppOptions.h"
#include "game/platform/BackendInstall.h"
#include "game/platform/EmbeddedServices.h"
#include "tests/game/cloud_storage/CloudStorageFixture.h"
#include "tests/game/cloud_storage/Outcome.h"

#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using engine::log::Level;

// One run of the client's cloud side as the application wires it: only AppOptions is given.
struct ClientRun {
  // The options are copied into an instance the container shares, so a later change to the
  // caller's object does not reach this run. The signal is declared on the bus before the bus is
  // bound for others to resolve.
  explicit ClientRun(const AppOptions& options) {
    container.SetWorld(&world);
    container.BindInstance(std::make_shared<AppOptions>(options));
    auto signalBus = std::make_shared<engine::di::SignalBus>(container);
    signalBus->DeclareSignal<CloudSignal::CloudCommunicationErrorSignal>();
    container.BindInstance(signalBus);
    BackendInstall::Bind(container);
    container.BindSingle<GuestAccountManager>();
    container.BindSingle<PlayerGamestateModel>();
    container.BindSingle<CurrencyModel>();
    container.BindInterface<IUserCloudStorage, BackendUserCloudStorage>();
    container.BindInterface<ITitleCloudStorage, BackendTitleCloudStorage>();
  }

  // True when the login succeeded.
  bool Login() {
    // The callbacks point into this local, so Login has to pump until one has run. If the deadline
    // passes first, the expectation fails and the result is false, since success is still 0.
    Outcome login;
    container.Resolve<IUserCloudStorage>().Login(login.OnSuccess(), login.OnError());
    EXPECT_TRUE(RunUntil(world, [&] { return login.Runs() > 0; }));
    return login.success == 1;
  }

  // Members are destroyed in reverse order, so the container, which was given a pointer to this
  // world, goes first.
  engine::World world;
  engine::di::Container container;
};

TEST(EmbeddedServicesTest, TheClientRunsOnItsOwnBackendSeededInTheProfile) {
  TempFolder folder;
  AppOptions options;
  options.contentDir = ARENA_CONTENT_DIR;
  options.profileDir = folder.Path() / "profile";
  std::vector<std::string> loginLines;
  // Both passes share one profile. The client of pass 0 is destroyed at the end of its loop body,
  // so pass 1 opens a database that a finished run left behind.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    engine::log::LogCapture capture;
    ClientRun client(options);
    ASSERT_TRUE(client.Login());
    std::string url = client.container.Resolve<EmbeddedServices>().BackendUrl();
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    // Port 0 is the request for any free port, so seeing it here would mean the port really bound
    // was not reported.
    EXPECT_NE(url, "http://127.0.0.1:0");
    EXPECT_TRUE(std::filesystem::exists(options.profileDir / EmbeddedServices::kDatabaseName));
    // Comparing with run == 0 checks both sides: the seeding line must appear in the first run and
    // must be absent from the second.
    EXPECT_EQ(capture.Contains(Level::Info, "BackendServer: seeded new database"), run == 0);

    Outcome titleData;
    std::size_t found = 0;
    client.container.Resolve<ITitleCloudStorage>().GetTitleData(
        {CloudKeys::DataholderKey()},
        [&](const ITitleCloudStorage::TitleData& data) {
          ++titleData.success;
          found = data.count(CloudKeys::DataholderKey());
        },
        titleData.OnError());
    ASSERT_TRUE(RunUntil(client.world, [&] { return titleData.Runs() > 0; }));
    EXPECT_EQ(found, 1u);

    for (const auto& entry : capture.Entries()) {
      if (entry.message.rfind("BackendUserCloudStorage: logged in as ", 0) == 0)
        loginLines.push_back(entry.message);
    }
  }
  ASSERT_EQ(loginLines.size(), 2u);
  EXPECT_EQ(loginLines[0], loginLines[1]);  // the same player on the same profile
}

TEST(EmbeddedServicesTest, ABackendThatCannotStartFailsTheLoginInsteadOfHanging) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "profile");
  AppOptions options;
  // The profile folder exists and this one does not, so the missing content is what keeps the
  // backend from starting.
  options.contentDir = folder.Path() / "no_content";
  options.profileDir = folder.Path() / "profile";
  engine::log::LogCapture capture;
  ClientRun client(options);
  // Login also expects a callback before the deadline, so this line covers both the refusal and
  // the absence of a hang.
  EXPECT_FALSE(client.Login());
  EXPECT_TRUE(capture.Contains(Level::Error, "EmbeddedServices: the embedded backend did not start"));
  EXPECT_TRUE(capture.Contains(Level::Error, "BackendUserCloudStorage: Login error: "));
  EXPECT_EQ(client.container.Resolve<EmbeddedServices>().BackendUrl(), "");
}

class ExternalBackendTest : public CloudStorageFixture {};

TEST_F(ExternalBackendTest, ANamedBackendIsUsedAndNothingIsStartedInProcess) {
  AppOptions options;
  options.contentDir = ARENA_CONTENT_DIR;
  options.profileDir = folder.Path() / "external-profile";
  options.backendUrl = BaseUrl();
  engine::log::LogCapture capture;
  // The fixture's own server answers this client, while the profile folder is a separate one, so a
  // database appearing there could come just from an embedded start.
  ClientRun client(options);
  ASSERT_TRUE(client.Login());
  EXPECT_TRUE(capture.Contains(Level::Info, "BackendInstall: backend at " + BaseUrl()));
  EXPECT_FALSE(capture.Contains(Level::Info, "EmbeddedServices:"));
  EXPECT_FALSE(std::filesystem::exists(options.profileDir / EmbeddedServices::kDatabaseName));
}

}  // namespace
}  // namespace game::testing
