/*
 * Runs the real backend server and a headless client in one process, so that progress tests cover
 * the whole way from a signal to the database and back. SetUp makes a temporary folder, starts the
 * server on it and then builds the client against the server's port; TearDown goes the opposite
 * way. The app's user storage is replaced by a recording one that tests can inspect and steer.
 * Nothing advances on its own: replies are handled while RunUntil or RunFor steps the world, so
 * the helpers that talk to the backend wait through them.
 */
#include "tests/game/progress/ProgressFixture.h"

#include "game/app/AppComponents.h"
#include "game/cloud/BackendUserCloudStorage.h"
#include "game/cloud/CloudKeys.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/PlayerGamestateBinder.h"
#include "game/cloud/SerializeHelper.h"
#include "game/platform/AppOptions.h"
#include "game/ui/AnalyticsService.h"
#include "game/ui/Vocabulary.h"

#include <sodium.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace game::testing {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path NewFolder() {
  unsigned char random[8];
  randombytes_buf(random, sizeof random);
  std::string name = "arena-progress-";
  // Uses the low four bits of each random byte as one hex digit, so 0xA7 adds '7'. The eight
  // digits keep the folders of tests running side by side apart.
  for (unsigned char byte : random) name += "0123456789abcdef"[byte & 0x0F];
  auto path = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

void RecordingUserStorage::GetUserInventory(std::function<void(const Inventory&)> onSuccess,
                                            Callback onError) {
  _real->GetUserInventory(
      [this, onSuccess](const Inventory& balances) {
        // The reply is const, so the hidden codes are erased from a copy. A hidden currency is
        // then absent from the inventory, which is not the same as having a balance of 0.
        Inventory passed = balances;
        for (const auto& code : hiddenCurrencies) passed.erase(code);
        if (onSuccess) onSuccess(passed);
      },
      onError);
}

// A record with recognisable, non-default values, for tests that send one to the backend and
// compare what comes back. The chosen skills are among the listed ones.
PlayerGamestate SampleRecord(const std::string& nick, float xp) {
  PlayerGamestate record;
  record.Nick.SetValue(nick);
  record.Xp.SetValue(xp);
  record.Life.SetValue(4);
  record.AttributesLevel = {1, 2, 0, 3};
  record.SkinBlock = {false, true};
  record.SkillLevel = {SaveSkillLevel("A0"), SaveSkillLevel("B0")};
  record.ChoosenSkillA = "A0";
  record.ChoosenSkillB = "B0";
  return record;
}

// The order is fixed: the server's database lies in the folder, and the client's URL needs the
// port the server got.
void ProgressFixture::SetUp() {
  _folder = NewFolder();
  StartServer();
  StartClient();
}

void ProgressFixture::TearDown() {
  // The client goes before the server it talks to, and the folder last, since the database is
  // inside it. With the error code, a failed removal does not throw.
  StopClient();
  StopServer();
  std::error_code ec;
  std::filesystem::remove_all(_folder, ec);
}

void ProgressFixture::StartServer() {
  backend::BackendServerOptions options;
  options.port = port;  // 0 the first time; a restart takes the same port back
  // The database stays in the folder when the server stops, so a restarted server finds the same
  // accounts.
  options.dbPath = (_folder / "backend.db").string();
  options.adminKey = "progress-test-admin";
  options.threads = 4;
  options.seedContentDir = std::string(ARENA_CONTENT_DIR) + "/title";
  options.versionText = ARENA_VERSION;
  server = std::make_unique<backend::BackendServer>(options);
  std::string error;
  ASSERT_TRUE(server->Start(&error)) << error;
  port = server->Port();
}

void ProgressFixture::StopServer() {
  // Does nothing when the server has already gone, so a test may stop it itself and TearDown can
  // still call this.
  if (server) server->Stop();
  server.reset();
}

// Builds a client the way the app does, then swaps in the parts that tests need. With login false
// the test can decide when, or whether, to log in.
void ProgressFixture::StartClient(bool login) {
  world = std::make_unique<engine::World>(ARENA_CONTENT_DIR);
  RegisterAppComponents(world->Registry());
  context = std::make_unique<engine::di::ApplicationContext>(*world);
  AppOptions options;
  options.contentDir = ARENA_CONTENT_DIR;
  options.profileDir = Profile();
  options.backendUrl = "http://127.0.0.1:" + std::to_string(port);
  options.headless = true;
  // Bound before Build, so that what the context creates can already get the options.
  Container().BindInstance(std::make_shared<AppOptions>(options));
  ASSERT_TRUE(context->Build("AppContext"));

  auto vocabulary = world->GetResources().LoadText(Vocabulary::kResourcePath);
  ASSERT_TRUE(vocabulary);
  Container().Resolve<Vocabulary>().Init(*vocabulary);

  // Reads the title data from the content folder instead of fetching it, and changes the send
  // delay to kSendDelay before the container gets it.
  auto title = std::make_shared<DataHolder>(SerializeHelper::Parse<DataHolder>(
      ReadFile(std::filesystem::path(ARENA_CONTENT_DIR) / "title/dataholder.json")));
  auto connection = title->GetConfig<ConnectionConfig>();
  ASSERT_NE(connection, nullptr);
  connection->DelaySendPlayerGamestate = kSendDelay;
  Container().Rebind<DataHolder>(title);

  // Wraps the real storage in the recorder and rebinds the interface, so that code resolving
  // IUserCloudStorage goes through it while tests reach the same object as user.
  user = std::make_shared<RecordingUserStorage>(Container().Create<BackendUserCloudStorage>());
  Container().Rebind<IUserCloudStorage>(std::static_pointer_cast<IUserCloudStorage>(user));
  if (login) Login();
}

void ProgressFixture::StopClient() {
  // The context was built on a reference to the world, so it has to go first.
  context.reset();
  world.reset();
  user.reset();
}

void ProgressFixture::Login() {
  int ok = 0;
  int failed = 0;
  user->Login([&] { ++ok; }, [&] { ++failed; });
  // Waits for either callback, so a refused login fails at the next check instead of running into
  // the deadline.
  ASSERT_TRUE(RunUntil([&] { return ok + failed > 0; }));
  ASSERT_EQ(ok, 1);
}

// Steps the world until done holds, and returns false once the deadline has passed. Each round
// sleeps 16 ms and advances the world by 0.016 s, which keeps game time close to real time while
// network replies come in. The condition is tested first, so one that already holds costs no
// frame, and one met in the last frame still counts.
bool ProgressFixture::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    world->Frame(0.016f);
  }
  return true;
}

void ProgressFixture::RunFor(std::chrono::milliseconds duration) {
  auto end = std::chrono::steady_clock::now() + duration;
  // The condition itself ends the run; the doubled deadline is a guard. For 50 ms the guard is 100
  // ms.
  RunUntil([&] { return std::chrono::steady_clock::now() > end; }, duration * 2);
}

// Binds a copy, so later changes do not reach the caller's record. The returned reference is good
// for as long as the container keeps that copy.
PlayerGamestate& ProgressFixture::BindRecord(const PlayerGamestate& record) {
  auto bound = std::make_shared<PlayerGamestate>(record);
  PlayerGamestateBinder::Bind(Container(), bound);
  return *bound;
}

// Reads the record back from the backend. The three callbacks stand for a value, an error and no
// stored data: an error fails the test, and no data gives nullopt.
std::optional<PlayerGamestate> ProgressFixture::CloudRecord() {
  std::optional<std::string> text;
  bool done = false;
  bool failed = false;
  user->GetUserData(
      CloudKeys::BasePlayerGamestate,
      [&](const std::string& value) {
        text = value;
        done = true;
      },
      [&] { failed = done = true; }, [&] { done = true; });
  EXPECT_TRUE(RunUntil([&] { return done; }));
  EXPECT_FALSE(failed);
  if (!text) return std::nullopt;
  return SerializeHelper::Parse<PlayerGamestate>(*text);
}

// Writes the record straight to the backend and waits for the answer, without touching the record
// bound in the client.
void ProgressFixture::SetCloudRecord(const PlayerGamestate& record) {
  bool done = false;
  bool failed = false;
  user->SetUserData(
      CloudKeys::BasePlayerGamestate, SerializeHelper::ToString(record), [&] { done = true; },
      [&] { failed = done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_FALSE(failed);
}

// Reads the file anew on each call, so it also sees lines added since the last one. A file that
// does not exist yet gives an empty list.
std::vector<std::string> ProgressFixture::AnalyticsLines() const {
  std::vector<std::string> lines;
  std::ifstream in(Profile() / AnalyticsService::FileName);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace game::testing
