// The client's start-up and reconnection, in-process, against a real backend on SQLite on loopback.
#include "game/app/AppComponents.h"
#include "game/app/LoadingProgressController.h"
#include "game/base/CloudSignal.h"
#include "game/base/MachineState.h"
#include "game/cloud/CloudKeys.h"
#include "game/cloud/LocalSaveHelper.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/SerializeHelper.h"
#include "game/platform/AppOptions.h"
#include "game/ui/PopupOnlyTextController.h"

#include "backend/server/BackendServer.h"
#include "backend/storage/ContentSeed.h"
#include "backend/storage/SqliteStorage.h"
#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/ProtectedPrefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::log::Level;
using namespace game;

// Each test gets a folder of its own, so the database and the profile start out absent and no
// account carries over from another test.
fs::path MakeTemp() {
  std::string pattern = (fs::temp_directory_path() / "arena-startup-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// A copy of the shipped title content whose configuration can be changed before seeding.
fs::path TitleCopy(const fs::path& into, const std::function<void(nlohmann::json&)>& edit) {
  fs::path dir = into / "title";
  fs::copy(fs::path(ARENA_CONTENT_DIR) / "title", dir, fs::copy_options::recursive);
  // The input stream is a temporary and is closed at the end of this statement, before the same
  // file is opened for writing below.
  nlohmann::json dataholder = nlohmann::json::parse(std::ifstream(dir / "dataholder.json"));
  edit(dataholder);
  // This temporary is flushed and closed at the semicolon, so the file is complete when the folder
  // is handed to the seeding.
  std::ofstream(dir / "dataholder.json") << dataholder.dump(1);
  return dir;
}

// One client run: the world, the application context and the first scene, against `backendUrl`.
class ClientRun {
 public:
  // The order matters: component types are registered before a scene needs them, and the options
  // are bound before the context is built. No frame runs here; start-up moves on only inside
  // RunUntil.
  ClientRun(const fs::path& profile, const std::string& backendUrl)
      : world(ARENA_CONTENT_DIR), context(world) {
    RegisterAppComponents(world.Registry());
    auto options = std::make_shared<AppOptions>();
    options->contentDir = ARENA_CONTENT_DIR;
    options->profileDir = profile;
    options->backendUrl = backendUrl;
    options->headless = true;
    context.GetContainer().BindInstance(options);
    EXPECT_TRUE(context.Build("AppContext"));
    world.Scenes().LoadScene("Init");
  }
  // Frames at 60 per second of game time, with real time passing for the services.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20),
                const std::function<void()>& eachFrame = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      world.Frame(1.0f / 60.0f);
      // Runs before the condition is tested, so the frame that ends the wait is observed too. The
      // progress test needs this to catch the last label.
      if (eachFrame) eachFrame();
      if (done()) return true;
      // Gives the backend's threads and the network real time to answer. Each pass advances the
      // game by about 16.7 ms but may take little more than 2 ms, so game time can run ahead of
      // the clock.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void RunFor(std::chrono::milliseconds duration) {
    auto end = std::chrono::steady_clock::now() + duration;
    // The wait inherits RunUntil's default limit, so a duration above 20 s would be cut short.
    RunUntil([&] { return std::chrono::steady_clock::now() >= end; });
  }
  std::string State() {
    auto* actual = context.GetContainer().Resolve<MachineState>().Actual();
    return actual ? actual->Id() : "";
  }
  bool SceneShown(const std::string& name) {
    // The scene count makes sure that no other scene is still loaded beside the wanted one.
    return world.ActiveScene() && world.ActiveScene()->Name() == name && world.Scenes().SceneCount() == 1;
  }
  // The message popup on top, if any.
  PopupOnlyTextController* Popup() {
    auto popups = world.PersistentScene().FindObjectsOfType<PopupOnlyTextController>();
    return popups.empty() ? nullptr : popups.back();
  }
  std::string PopupText() {
    auto* popup = Popup();
    // An empty text stands for no popup, so a test can poll this from the first frame on.
    return popup && popup->Text ? popup->Text->GetText() : "";
  }
  void PressPopupButton() {
    auto* popup = Popup();
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Ok);
    popup->Ok->OnClick().Invoke();
  }
  engine::di::Container& Container() { return context.GetContainer(); }

  // Declared before the context, which is built on it and must be destroyed first.
  engine::World world;
  engine::di::ApplicationContext context;
};

class StartupFlowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The server uses the database inside the temporary folder, so it goes before the folder does.
    // Client runs are locals of the test body and have ended by now.
    server.reset();
    fs::remove_all(temp);
  }
  void StartServer(const fs::path& titleDir, uint16_t port = 0) {
    // Seeds only a database that does not exist yet. A later call in the same test therefore
    // restarts on the old data, with its accounts and records, and ignores `titleDir`.
    if (!fs::exists(dbPath)) {
      std::string error;
      ASSERT_TRUE(backend::SeedFromContent(dbPath.string(), titleDir.string(), ARENA_VERSION, &error))
          << error;
    }
    backend::BackendServerOptions options;
    // Port 0 lets the system pick a free one, which is read back after Start. A given port brings
    // the server back where a running client expects it.
    options.port = port;
    options.dbPath = dbPath.string();
    options.threads = 4;
    server = std::make_unique<backend::BackendServer>(options);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    port_ = server->Port();
  }
  // Writes new title content into the existing database while the server keeps running; the next
  // request for the configuration finds it.
  void Reseed(const fs::path& titleDir) {
    std::string error;
    ASSERT_TRUE(backend::SeedFromContent(dbPath.string(), titleDir.string(), ARENA_VERSION, &error)) << error;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Declared first because the profile and database paths are built from it.
  fs::path temp = MakeTemp();
  fs::path profile = temp / "profile";
  fs::path dbPath = temp / "backend.db";
  fs::path shippedTitle = fs::path(ARENA_CONTENT_DIR) / "title";
  std::unique_ptr<backend::BackendServer> server;
  uint16_t port_ = 0;
  engine::log::LogCapture log;
};

TEST_F(StartupFlowTest, ProgressCountsNinthsUpToTheMenuAndTheAccountIsKept) {
  StartServer(shippedTitle);
  std::vector<std::string> labels;
  std::string player;
  {
    ClientRun run(profile, Url());
    auto record = [&] {
      auto* progress = run.world.FindObjectOfType<LoadingProgressController>();
      if (!progress || !progress->Text) return;
      std::string text = progress->Text->GetText();
      // Many frames show the same label, so only a change is added and the list becomes the
      // sequence of distinct steps.
      if (labels.empty() || labels.back() != text) labels.push_back(text);
    };
    ASSERT_TRUE(run.RunUntil([&] { return run.SceneShown("MainScene"); }, std::chrono::seconds(20), record));
    EXPECT_EQ(run.State(), "MenuState");
    // The initial text appears only if a frame ran before the first step, so it is dropped when
    // present and not required.
    if (!labels.empty() && labels.front() == "00%")
      labels.erase(labels.begin());  // the screen's initial text
    // Nine equal steps rounded to whole percents: 4/9 is 44.4 and gives 44, 5/9 is 55.6 and gives
    // 56.
    EXPECT_EQ(labels,
              (std::vector<std::string>{"11%", "22%", "33%", "44%", "56%", "67%", "78%", "89%", "100%"}));
    ASSERT_TRUE(run.Container().HasBinding<PlayerGamestate>());
    EXPECT_EQ(log.Count(Level::Info, "LoadingManager: done"), 1);
  }
  // A copy of the first run's entries, taken before the log is cleared for the second run. The
  // login count at the end is made from this copy.
  auto logins = log.Entries();
  // A second run on the same profile logs into the same account and downloads its record.
  log.Clear();
  ClientRun again(profile, Url());
  ASSERT_TRUE(again.RunUntil([&] { return again.SceneShown("MainScene"); }));
  EXPECT_FALSE(log.Contains(Level::Info, "CreatePlayerCommand: new player"));
  int loggedIn = 0;
  for (const auto& entry : logins) loggedIn += entry.message.find("logged in as") != std::string::npos;
  EXPECT_EQ(loggedIn, 1);
}

TEST_F(StartupFlowTest, ForcedUpdateStopsAtAThirdWithItsPopup) {
  StartServer(TitleCopy(temp, [](nlohmann::json& d) {
    for (auto& record : d["_list"]) {
      // Matches part of the type name, and the default "" lets entries without a type pass by
      // unchanged.
      if (record.value("_type", "").find("ConnectionConfig") != std::string::npos) {
        record["ShouldUpdateToNewVersion"] = true;
      }
    }
  }));
  ClientRun run(profile, Url());
  ASSERT_TRUE(run.RunUntil([&] { return run.PopupText() == "You should update the app!"; }));
  // The popup alone does not prove that start-up has stopped, so half a second more is given in
  // which a wrong step would show in the state or the label.
  run.RunFor(std::chrono::milliseconds(500));
  EXPECT_EQ(run.State(), "InitState");
  auto* progress = run.world.FindObjectOfType<LoadingProgressController>();
  ASSERT_NE(progress, nullptr);
  // Three of nine steps, the same rounding as in the full run.
  EXPECT_EQ(progress->Text->GetText(), "33%");
  run.PressPopupButton();  // opens the store page; the popup stays and nothing goes on
  run.RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(run.PopupText(), "You should update the app!");
  EXPECT_TRUE(log.Contains(Level::Info, "market://details?id="));
}

TEST_F(StartupFlowTest, MissingConfigurationKeyShowsTheRetryPopupUntilTheKeyExists) {
  fs::path noKey = TitleCopy(temp, [](nlohmann::json&) {});
  // The copy is otherwise unchanged; an empty object here leaves the backend without the
  // `dataholder` key.
  std::ofstream(noKey / "title-data.json") << "{}";
  StartServer(noKey);
  ClientRun run(profile, Url());
  ASSERT_TRUE(run.RunUntil([&] { return run.PopupText() == "Can't parse the configs!"; }));
  EXPECT_EQ(log.Count(Level::Error, "ParseConfigs: ContainsKey(dataholder)"), 1);
  run.PressPopupButton();  // the key is still missing: the same popup again
  // Waits for the second log line and not for the popup, since the first popup has the same text
  // and could not be told from a new one.
  ASSERT_TRUE(
      run.RunUntil([&] { return log.Count(Level::Error, "ParseConfigs: ContainsKey(dataholder)") == 2; }));
  Reseed(shippedTitle);
  run.PressPopupButton();
  ASSERT_TRUE(run.RunUntil([&] { return run.SceneShown("MainScene"); }));
  EXPECT_EQ(run.State(), "MenuState");
}

TEST_F(StartupFlowTest, LocalCopyNewerThanTheCloudIsBoundAndUploadedAtOnce) {
  StartServer(shippedTitle);
  {
    // The first run creates the account and leaves a local copy behind. Its block ends before the
    // prefs are opened, so the edit is not mixed with a live client.
    ClientRun first(profile, Url());
    ASSERT_TRUE(first.RunUntil([&] { return first.SceneShown("MainScene"); }));
  }
  {
    engine::ProtectedPrefs prefs(profile);
    auto record = SerializeHelper::Parse<PlayerGamestate>(LocalSaveHelper::LoadLocal(prefs));
    record.Xp.SetValue(123);
    LocalSaveHelper::SaveLocal(prefs, SerializeHelper::ToString(record));
    // The flag makes the next run take the local copy. Without it the edited experience would be
    // ignored in favour of the cloud record.
    LocalSaveHelper::SetShouldLoadLocal(prefs, true);
  }
  ClientRun second(profile, Url());
  ASSERT_TRUE(second.RunUntil([&] { return second.SceneShown("MainScene"); }));
  EXPECT_FLOAT_EQ(second.Container().Resolve<PlayerGamestate>().Xp.Value(), 123.0f);
  ASSERT_TRUE(second.RunUntil([&] {
    // New prefs are opened for each check, so the flag is read from the profile and not from
    // values loaded earlier.
    engine::ProtectedPrefs prefs(profile);
    return !LocalSaveHelper::GetShouldLoadLocal(prefs);  // the backend confirmed the upload
  }));
  // A third run downloads the uploaded copy from the cloud.
  second.world.RequestQuit();
  // The flag is clear by now, so the local copy is not preferred and the 123 checked below has to
  // come from the backend.
  ClientRun third(profile, Url());
  ASSERT_TRUE(third.RunUntil([&] { return third.SceneShown("MainScene"); }));
  EXPECT_FLOAT_EQ(third.Container().Resolve<PlayerGamestate>().Xp.Value(), 123.0f);
}

TEST_F(StartupFlowTest, BackendLostInTheMenuReconnectsOnceItIsBack) {
  StartServer(shippedTitle);
  ClientRun run(profile, Url());
  ASSERT_TRUE(run.RunUntil([&] { return run.SceneShown("MainScene"); }));
  run.Container().Resolve<PlayerGamestate>().Xp.SetValue(42);

  // Kept for the restart: the client's address was fixed when it was built, so the new server must
  // listen on the same port.
  uint16_t port = port_;
  server->Stop();
  server.reset();
  // The forced save is what makes the client notice the loss: its send fails at once instead of
  // after the delay.
  run.Container().Resolve<engine::di::SignalBus>().Fire(CloudSignal::SendPlayerGamestateSignal{true});
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == "ReconnectingState"; }));
  // The reconnection tries to log in while the server is still down, which brings up the popup
  // whose button starts the next try.
  ASSERT_TRUE(run.RunUntil([&] { return run.PopupText() == "Can't log in to your account!"; }));

  // The database file still exists, so it is not seeded again and the account that the client logs
  // in to is still there.
  StartServer(shippedTitle, port);
  run.PressPopupButton();
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == "MenuState" && run.SceneShown("MainScene"); }));
  // The record that was pending is still ours: nothing older replaced it.
  auto& record = run.Container().Resolve<PlayerGamestate>();
  EXPECT_GE(record.Xp.Value(), 42.0f);
}

}  // namespace
