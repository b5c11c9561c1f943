#pragma once
// ProgressFixture: a real backend on SQLite on a loopback port and a run of the client built from the shipped
// application context (its installers, commands and services), logged in as a guest; the shipped title
// configuration is bound with a short send delay. A new run on the same profile stands for a restart.

#include "game/cloud/DataHolder.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestate.h"

#include "backend/server/BackendServer.h"
#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/ProtectedPrefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::testing {

// The storage the client binds, with a record of the uploads and inventories that went through it.
class RecordingUserStorage : public IUserCloudStorage {
 public:
  explicit RecordingUserStorage(std::shared_ptr<IUserCloudStorage> real) : _real(std::move(real)) {}

  std::vector<std::string> uploads;           // every SetUserData text, in call order
  std::vector<std::string> hiddenCurrencies;  // codes left out of the inventories passed on

  void Login(Callback onSuccess, Callback onError) override { _real->Login(onSuccess, onError); }
  bool IsConnected() const override { return _real->IsConnected(); }
  void GetUserInventory(std::function<void(const Inventory&)> onSuccess, Callback onError) override;
  void GetUserData(const std::string& key, std::function<void(const std::string&)> onSuccess,
                   Callback onError, Callback hasNotKey) override {
    _real->GetUserData(key, onSuccess, onError, hasNotKey);
  }
  void SetUserData(const std::string& key, const std::string& data, Callback onSuccess,
                   Callback onError) override {
    uploads.push_back(data);
    _real->SetUserData(
        key, data,
        [this, onSuccess] {
          ++confirmed;
          if (onSuccess) onSuccess();
        },
        onError);
  }
  void MakePayments(const std::string& currency, int amount, std::function<void(int)> onSuccess,
                    Callback onError) override {
    ++payments;
    _real->MakePayments(currency, amount, onSuccess, onError);
  }
  void AddCurrency(const std::string& currency, int amount, std::function<void(int)> onSuccess,
                   Callback onError) override {
    _real->AddCurrency(currency, amount, onSuccess, onError);
  }
  void SetNick(const std::string& nick, Callback onSuccess, Callback onError) override {
    _real->SetNick(nick, onSuccess, onError);
  }

  int payments = 0;
  int confirmed = 0;  // uploads the backend accepted

 private:
  std::shared_ptr<IUserCloudStorage> _real;
};

class ProgressFixture : public ::testing::Test {
 public:
  static constexpr float kSendDelay = 0.3f;

  void SetUp() override;
  void TearDown() override;

  // A backend on SQLite in this process; a subclass may run another (a separate program, say).
  virtual void StartServer();
  virtual void StopServer();
  // A new run of the client on the same profile, logged in.
  void StartClient(bool login = true);
  // The process ends without a goodbye: pending sends and replies are dropped with it.
  void StopClient();
  void Login();

  // Frames of 16 ms in real time until `done` or the deadline; false on the deadline.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds deadline = std::chrono::seconds(5));
  void RunFor(std::chrono::milliseconds duration);

  engine::di::Container& Container() { return context->GetContainer(); }
  engine::di::SignalBus& Bus() { return Container().Resolve<engine::di::SignalBus>(); }
  engine::ProtectedPrefs& Prefs() { return Container().Resolve<engine::ProtectedPrefs>(); }
  DataHolder& Title() { return Container().Resolve<DataHolder>(); }
  PlayerGamestate* Record() { return Container().TryResolve<PlayerGamestate>(); }
  // Binds a copy of `record` as the run's player record, as a start-up load does.
  PlayerGamestate& BindRecord(const PlayerGamestate& record);
  // The record the backend holds, read through the client; nothing when it holds none.
  std::optional<PlayerGamestate> CloudRecord();
  void SetCloudRecord(const PlayerGamestate& record);
  // Lines of the analytics file in the profile folder.
  std::vector<std::string> AnalyticsLines() const;

  std::filesystem::path Profile() const { return _folder / profileName; }
  // The folder under the test's own for the client's profile; another name stands for another player.
  std::string profileName = "profile";

  engine::log::LogCapture log;
  std::unique_ptr<backend::BackendServer> server;
  uint16_t port = 0;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::di::ApplicationContext> context;
  std::shared_ptr<RecordingUserStorage> user;

 protected:
  std::filesystem::path Folder() const { return _folder; }

 private:
  std::filesystem::path _folder;
};

// A fresh record with a recognisable name and experience.
PlayerGamestate SampleRecord(const std::string& nick, float xp);

}  // namespace game::testing
