/*
 * Runs a real backend server on the local machine and connects the game's storage classes to it
 * through a container. SetUp starts the server first, because the session needs its port for the
 * address. Replies are posted to the world, so a test has to step frames with RunUntil or RunFor
 * to see them. Database and profile both live in one temporary folder, which lets a restarted
 * server find its earlier data.
 */
#include "tests/game/cloud_storage/CloudStorageFixture.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/GuestAccountManager.h"
#include "game/cloud/StaticDataHolder.h"

#include "engine/prefs/ProtectedPrefs.h"

#include <sodium.h>

#include <thread>

namespace game::testing {

TempFolder::TempFolder() {
  unsigned char random[8];
  randombytes_buf(random, sizeof random);
  std::string name = "arena-cloud-storage-";
  // Uses the low four bits of each byte, so 0xA7 gives '7'. Eight random digits keep tests running
  // at the same time out of each other's folders.
  for (unsigned char byte : random) name += "0123456789abcdef"[byte & 0x0F];
  _path = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(_path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program.
  std::filesystem::remove_all(_path, ec);
}

// Checks the condition before the first frame, so one that already holds costs nothing. World time
// moves 0.016 per pass while the thread sleeps about a millisecond, so the deadline is measured on
// the steady clock instead.
bool RunUntil(engine::World& world, const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    world.Frame(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RunFor(engine::World& world, std::chrono::milliseconds duration) {
  auto end = std::chrono::steady_clock::now() + duration;
  // The condition ends the wait; the doubled deadline is just an upper bound. For 100 ms it stops
  // shortly after 100 and has 200 as its limit.
  RunUntil(
      world, [&] { return std::chrono::steady_clock::now() > end; }, duration * 2);
}

void CloudStorageFixture::SetUp() {
  StartServer();
  BuildContainer();
}

// Clients go before the server they talk to. The plain pointers set in BuildContainer are dead
// once the container is gone.
void CloudStorageFixture::TearDown() {
  container.reset();
  session.reset();
  StopServer();
}

std::string CloudStorageFixture::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port);
}

void CloudStorageFixture::StartServer() {
  backend::BackendServerOptions options;
  options.port = port;  // 0 the first time; a restart takes the same port back
  options.dbPath = (folder.Path() / "backend.db").string();
  options.adminKey = kAdminKey;
  options.threads = 8;
  options.seedContentDir = std::string(ARENA_CONTENT_DIR) + "/title";
  options.versionText = ARENA_VERSION;
  // The shift is read on each call, so a test can move the server's time while it runs: adding
  // 3600 puts it one hour ahead without waiting.
  options.clock = [this] {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + clockShift.load();
  };
  server = std::make_unique<backend::BackendServer>(options);
  std::string error;
  ASSERT_TRUE(server->Start(&error)) << error;
  port = server->Port();
}

void CloudStorageFixture::StopServer() {
  // The check lets a test stop the server itself and still go through TearDown.
  if (server) server->Stop();
  server.reset();
}

std::unique_ptr<backend::BackendClient> CloudStorageFixture::HelperClient() {
  backend::BackendClientOptions options;
  options.connectTimeout = std::chrono::milliseconds(1500);
  options.readTimeout = std::chrono::milliseconds(1500);
  options.adminKey = kAdminKey;
  return std::make_unique<backend::BackendClient>(
      BaseUrl(), [this](std::function<void()> task) { world.Post(std::move(task)); }, options);
}

// Order matters: signals are declared before anything subscribes, and all bindings are made before
// the first Resolve.
void CloudStorageFixture::BuildContainer() {
  container = std::make_unique<engine::di::Container>();
  container->SetWorld(&world);
  auto signalBus = std::make_shared<engine::di::SignalBus>(*container);
  bus = signalBus.get();
  container->BindInstance(signalBus);
  bus->DeclareSignal<CloudSignal::CloudCommunicationErrorSignal>();
  bus->DeclareSignal<CloudSignal::GetPlayerInventorySignal>();
  loudSubscription = bus->Subscribe<CloudSignal::CloudCommunicationErrorSignal>([this] { ++loudSignals; });
  inventorySubscription =
      bus->Subscribe<CloudSignal::GetPlayerInventorySignal>([this] { ++inventorySignals; });

  BackendSessionOptions timeouts{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500)};
  session = std::make_shared<BackendSession>(
      BaseUrl(), [this](std::function<void()> task) { world.Post(std::move(task)); }, timeouts);
  container->BindInstance<IBackend>(std::static_pointer_cast<IBackend>(session));
  container->BindInstance(std::make_shared<engine::ProtectedPrefs>(folder.Path() / "profile"));
  container->BindInstance(std::make_shared<StaticDataHolder>());
  container->BindSingle<GuestAccountManager>();
  container->BindSingle<PlayerGamestateModel>();
  container->BindSingle<CurrencyModel>();
  container->BindInterface<IUserCloudStorage, BackendUserCloudStorage>();
  container->BindInterface<ITitleCloudStorage, BackendTitleCloudStorage>();
  container->BindInterface<ITitleStatisticsStorage, BackendTitleStatisticsStorage>();

  // The casts give tests the concrete classes; they would yield null if another implementation
  // were bound.
  user = dynamic_cast<BackendUserCloudStorage*>(&container->Resolve<IUserCloudStorage>());
  title = dynamic_cast<BackendTitleCloudStorage*>(&container->Resolve<ITitleCloudStorage>());
  statistics = dynamic_cast<BackendTitleStatisticsStorage*>(&container->Resolve<ITitleStatisticsStorage>());
  currency = &container->Resolve<CurrencyModel>();
  gamestate = &container->Resolve<PlayerGamestateModel>();
}

void CloudStorageFixture::Login() {
  bool ok = false;
  bool failed = false;
  user->Login([&] { ok = true; }, [&] { failed = true; });
  // Waiting for either callback lets a refused login fail at once instead of using up the
  // deadline.
  ASSERT_TRUE(RunUntil(world, [&] { return ok || failed; }));
  ASSERT_TRUE(ok);
}

// The new holder carries this one record only, so code that looks up any other kind in it will
// find none.
void CloudStorageFixture::BindShopVersion(const std::string& version) {
  auto holder = std::make_shared<DataHolder>();
  auto connection = std::make_shared<ConnectionConfig>();
  connection->ShopVersion = version;
  holder->_list.push_back(connection);
  container->Rebind<DataHolder>(holder);
}

}  // namespace game::testing
