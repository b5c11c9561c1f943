/*
 * Translates the game's storage calls into IBackend requests and adapts the replies before passing
 * them on: balances become ints, and a data map becomes either one string or a missing-key
 * callback. Construct has to run first, because the other methods go through the pointers it
 * stores. Inventory, user-data and currency requests take their error handler from LoudFailure,
 * which ends in FailLoud; login, profile and nick requests do not. Lambdas that capture this
 * require the storage to be alive when the reply arrives.
 */
#include "game/cloud/BackendUserCloudStorage.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/BackendAmounts.h"
#include "game/cloud/GuestAccountManager.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/platform/IBackend.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

#include <utility>

namespace game {

// Keeps addresses only and owns nothing, so the referenced objects must outlive this one. A null
// staticDataHolder is acceptable here, as no method dereferences it.
void BackendUserCloudStorage::Construct(GuestAccountManager& guestAccount, engine::di::SignalBus& signalBus,
                                        StaticDataHolder* staticDataHolder,
                                        PlayerGamestateModel& playerGamestateModel, IBackend& backend) {
  _guestAccount = &guestAccount;
  _signalBus = &signalBus;
  _staticDataHolder = staticDataHolder;
  _playerGamestateModel = &playerGamestateModel;
  _backend = &backend;
}

void BackendUserCloudStorage::FailLoud(const Callback& onError) {
  // The callback is optional; the signal fires with or without it.
  if (onError) onError();
  _signalBus->Fire(CloudSignal::CloudCommunicationErrorSignal{});
}

std::function<void(const BackendError&)> BackendUserCloudStorage::LoudFailure(std::string what,
                                                                              Callback onError) {
  // The text and the callback are moved into the closure because the handler may run after the
  // caller's frame has ended. The object itself is captured as a plain pointer, which does not
  // keep it alive.
  return [this, what = std::move(what), onError = std::move(onError)](const BackendError& error) {
    engine::log::Error("BackendUserCloudStorage: {} error: {}", what, error.report);
    FailLoud(onError);
  };
}

void BackendUserCloudStorage::Login(Callback onSuccess, Callback onError) {
  _backend->LoginCustom(
      _guestAccount->GuestAccountId(), true,
      [this, onSuccess = std::move(onSuccess)](const std::string& playerId) {
        engine::log::Info("BackendUserCloudStorage: logged in as {}", playerId);
        // Stored before onSuccess runs, so that callback can already read PlayerId.
        _playerGamestateModel->PlayerId = playerId;
        // Login does not wait for the name. onSuccess may run while CloudNick still has its
        // earlier value, and a failed name request leaves it that way without failing the login.
        GetPlayerProfile(
            [this](const std::string& displayName) { _playerGamestateModel->CloudNick = displayName; });
        if (onSuccess) onSuccess();
      },
      [onError = std::move(onError)](const BackendError& error) {
        engine::log::Error("BackendUserCloudStorage: Login error: {}", error.report);
        if (onError) onError();
      });
}

bool BackendUserCloudStorage::IsConnected() const {
  return _backend->IsLoggedIn();
}

void BackendUserCloudStorage::GetPlayerProfile(std::function<void(const std::string&)> onSuccess) {
  _backend->GetProfile(
      [onSuccess = std::move(onSuccess)](const std::string& displayName) {
        if (onSuccess) onSuccess(displayName);
      },
      nullptr);
}

void BackendUserCloudStorage::GetUserInventory(std::function<void(const Inventory&)> onSuccess,
                                               Callback onError) {
  _backend->GetInventory(
      [onSuccess = std::move(onSuccess)](const BackendBalanceMap& balances) {
        if (!onSuccess) return;
        // Codes are copied whether or not the game knows them; picking the relevant ones is the
        // receiver's job. The map is local to this reply, so a receiver that needs it later must
        // copy it.
        Inventory inventory;
        for (const auto& [code, balance] : balances) inventory[code] = BackendAmounts::ToInt(balance);
        onSuccess(inventory);
      },
      LoudFailure("GetUserInventory", std::move(onError)));
}

void BackendUserCloudStorage::GetUserData(const std::string& key,
                                          std::function<void(const std::string&)> onSuccess, Callback onError,
                                          Callback hasNotKey) {
  // One key is requested, but the reply is a map, so the lambda holds its own copy of the key to
  // look it up.
  _backend->GetUserData(
      {key},
      [key, onSuccess = std::move(onSuccess),
       hasNotKey = std::move(hasNotKey)](const BackendStringMap& data) {
        auto found = data.find(key);
        // A reply without the key is a successful answer, not a failure: hasNotKey runs alone and
        // no signal is fired. This lets a caller tell a player who has no record from a read that
        // failed. A key that is present with an empty value still goes to onSuccess.
        if (found == data.end()) {
          if (hasNotKey) hasNotKey();
          return;
        }
        engine::log::Info("BackendUserCloudStorage: user data {}: {}", key, found->second);
        if (onSuccess) onSuccess(found->second);
      },
      LoudFailure("GetUserData", std::move(onError)));
}

void BackendUserCloudStorage::SetUserData(const std::string& key, const std::string& data, Callback onSuccess,
                                          Callback onError) {
  // The map has a single entry, so each call names just one key to write. onSuccess needs no
  // wrapper because there is no reply value to convert.
  _backend->SetUserData({{key, data}}, std::move(onSuccess), LoudFailure("SetUserData", std::move(onError)));
}

void BackendUserCloudStorage::MakePayments(const std::string& virtualCurrency, int amount,
                                           std::function<void(int)> onSuccess, Callback onError) {
  // The amount is not compared with a local balance here. Any error the backend reports goes
  // through LoudFailure, so it reaches onError and fires the signal as well.
  _backend->SubtractCurrency(
      virtualCurrency, amount,
      [onSuccess = std::move(onSuccess)](const BackendBalance& reply) {
        if (onSuccess) onSuccess(BackendAmounts::ToInt(reply.balance));
      },
      LoudFailure("MakePayments", std::move(onError)));
}

void BackendUserCloudStorage::AddCurrency(const std::string& virtualCurrency, int amount,
                                          std::function<void(int)> onSuccess, Callback onError) {
  _backend->AddCurrency(
      virtualCurrency, amount,
      [onSuccess = std::move(onSuccess)](const BackendBalance& reply) {
        // The value is the balance from the reply, not the amount added, so a receiver should set
        // its own balance to it rather than add it.
        if (onSuccess) onSuccess(BackendAmounts::ToInt(reply.balance));
      },
      LoudFailure("AddCurrency", std::move(onError)));
}

void BackendUserCloudStorage::SetNick(const std::string& nick, Callback onSuccess, Callback onError) {
  // The error's report is neither logged nor passed on; onError is the only notice of a failed
  // name change.
  _backend->SetDisplayName(nick, std::move(onSuccess), [onError = std::move(onError)](const BackendError&) {
    if (onError) onError();
  });
}

}  // namespace game
