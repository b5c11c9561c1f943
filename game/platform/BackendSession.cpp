/*
 * Adapts the game's backend interface to the client library. A request first passes Usable, which
 * answers for a missing client, and then goes to _client with its callbacks converted: Wrap adapts
 * the failure side, and small lambdas turn library replies into the game's own types where these
 * differ. The session keeps no reply data itself, and whether a player is logged in is asked of
 * the client.
 */
#include "game/platform/BackendSession.h"

#include "backend/client/BackendClient.h"

#include <utility>

namespace game {
namespace {

// Copies status, code and message into a BackendError, where the message becomes the report. An
// empty callback gives a null one, so the client sees that there is none instead of getting a
// wrapper around nothing.
backend::BackendClient::Failure Wrap(IBackend::Failure onError) {
  if (!onError) return nullptr;
  return [onError = std::move(onError)](const backend::Error& error) {
    onError(BackendError{error.status, error.code, error.message});
  };
}

BackendBalance ToBalance(const backend::BalanceReply& reply) {
  return {reply.currency, reply.balance};
}

std::vector<BackendAmount> ToAmounts(const std::vector<backend::CurrencyAmount>& amounts) {
  std::vector<BackendAmount> converted;
  converted.reserve(amounts.size());
  for (const auto& a : amounts) converted.push_back({a.currency, a.amount});
  return converted;
}

BackendCatalogItem ToItem(const backend::CatalogItem& item) {
  // The values are matched to the fields of BackendCatalogItem by position. Prices and bundle have
  // the same type, so swapping them would still compile.
  return {item.item_id,           item.display_name, ToAmounts(item.prices),
          ToAmounts(item.bundle), item.custom_data,  item.consumable};
}

}  // namespace

BackendSession::BackendSession(std::string baseUrl, Post post, BackendSessionOptions options)
    : _baseUrl(std::move(baseUrl)), _post(std::move(post)) {
  // An empty address leaves _client null, which is the state that Usable and IsLoggedIn test for.
  if (_baseUrl.empty()) return;
  backend::BackendClientOptions clientOptions;
  clientOptions.connectTimeout = options.connectTimeout;
  clientOptions.readTimeout = options.readTimeout;
  // Passes the members, because the parameters baseUrl and post have already been moved from.
  _client = std::make_unique<backend::BackendClient>(_baseUrl, _post, clientOptions);
}

// Defined here because the header only forward-declares BackendClient, and unique_ptr needs the
// complete type to delete it.
BackendSession::~BackendSession() = default;

bool BackendSession::Usable(const Failure& onError) {
  if (_client) return true;
  if (onError) {
    // The failure goes through _post like a real reply, so with a queueing post it arrives after
    // the caller's request has returned. The lambda holds its own copy of onError, since the
    // caller's may be gone by then. Status 0 matches the other failures without an HTTP reply.
    _post([onError] { onError(BackendError{0, "no_service", "no backend service address is configured"}); });
  }
  return false;
}

bool BackendSession::IsLoggedIn() const {
  return _client && _client->IsLoggedIn();
}

void BackendSession::LoginCustom(const std::string& customId, bool createAccount,
                                 Success<std::string> onSuccess, Failure onError) {
  // This test has to come before onError is moved into Wrap below. When it is false, any failure
  // callback has already been posted, so returning is enough.
  if (!Usable(onError)) return;
  _client->LoginCustom(
      customId, createAccount,
      [onSuccess = std::move(onSuccess)](const backend::LoginReply& reply) {
        // A caller may pass no success callback; the request is still sent and its reply is then
        // ignored.
        if (onSuccess) onSuccess(reply.player_id);
      },
      Wrap(std::move(onError)));
}

void BackendSession::GetProfile(Success<std::string> onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  _client->GetProfile(
      [onSuccess = std::move(onSuccess)](const backend::Profile& profile) {
        if (onSuccess) onSuccess(profile.display_name);
      },
      Wrap(std::move(onError)));
}

void BackendSession::SetDisplayName(const std::string& displayName, Done onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  // This callback needs no value converted, so it goes to the client as it is, even when empty.
  _client->SetDisplayName(displayName, std::move(onSuccess), Wrap(std::move(onError)));
}

void BackendSession::GetUserData(const std::vector<std::string>& keys, Success<BackendStringMap> onSuccess,
                                 Failure onError) {
  if (!Usable(onError)) return;
  _client->GetUserData(keys, std::move(onSuccess), Wrap(std::move(onError)));
}

void BackendSession::SetUserData(const BackendStringMap& data, Done onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  _client->SetUserData(data, std::move(onSuccess), Wrap(std::move(onError)));
}

void BackendSession::GetInventory(Success<BackendBalanceMap> onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  _client->GetInventory(std::move(onSuccess), Wrap(std::move(onError)));
}

void BackendSession::AddCurrency(const std::string& currency, int64_t amount,
                                 Success<BackendBalance> onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  // The amount is passed on as given, with no check of sign or range here. The caller gets the
  // balance from the reply, not one computed locally.
  _client->AddCurrency(
      currency, amount,
      [onSuccess = std::move(onSuccess)](const backend::BalanceReply& reply) {
        if (onSuccess) onSuccess(ToBalance(reply));
      },
      Wrap(std::move(onError)));
}

void BackendSession::SubtractCurrency(const std::string& currency, int64_t amount,
                                      Success<BackendBalance> onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  _client->SubtractCurrency(
      currency, amount,
      [onSuccess = std::move(onSuccess)](const backend::BalanceReply& reply) {
        if (onSuccess) onSuccess(ToBalance(reply));
      },
      Wrap(std::move(onError)));
}

void BackendSession::GetTitleData(const std::vector<std::string>& keys, Success<BackendStringMap> onSuccess,
                                  Failure onError) {
  if (!Usable(onError)) return;
  // The client library refuses a reply without its "data" map as unreadable, so it arrives as onError.
  _client->GetTitleData(keys, std::move(onSuccess), Wrap(std::move(onError)));
}

void BackendSession::GetCatalog(const std::string& version,
                                Success<std::vector<BackendCatalogItem>> onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  _client->GetCatalog(
      version,
      [onSuccess = std::move(onSuccess)](const std::vector<backend::CatalogItem>& items) {
        // Tested before the conversion, so no list is built when nobody wants it. An empty
        // catalogue still calls onSuccess, with an empty list.
        if (!onSuccess) return;
        std::vector<BackendCatalogItem> converted;
        converted.reserve(items.size());
        for (const auto& item : items) converted.push_back(ToItem(item));
        onSuccess(converted);
      },
      Wrap(std::move(onError)));
}

void BackendSession::Purchase(const std::string& catalogVersion, const std::string& itemId,
                              const std::string& currency, int64_t price, Done onSuccess, Failure onError) {
  if (!Usable(onError)) return;
  backend::PurchaseRequest request{catalogVersion, itemId, currency, price};
  _client->Purchase(
      request,
      [onSuccess = std::move(onSuccess)](const backend::PurchaseReply&) {
        // The content of the reply is dropped, so a caller that needs the balances after a
        // purchase has to ask for them, for example with GetInventory.
        if (onSuccess) onSuccess();
      },
      Wrap(std::move(onError)));
}

void BackendSession::UpdateStatistic(const std::string& name, int64_t value, Done onSuccess,
                                     Failure onError) {
  if (!Usable(onError)) return;
  // The client takes a list of statistics, so the single value goes out as a list of one.
  _client->UpdateStatistics({backend::StatisticValue{name, value}}, std::move(onSuccess),
                            Wrap(std::move(onError)));
}

void BackendSession::GetLeaderboard(const std::string& name, int64_t start, int64_t max,
                                    Success<std::vector<BackendLeaderboardEntry>> onSuccess,
                                    Failure onError) {
  if (!Usable(onError)) return;
  _client->GetLeaderboard(
      name, start, max,
      [onSuccess = std::move(onSuccess)](const std::vector<backend::LeaderboardEntry>& entries) {
        if (!onSuccess) return;
        std::vector<BackendLeaderboardEntry> converted;
        converted.reserve(entries.size());
        // The position is the one in the reply, not the index in this list: if the first entry has
        // position 10, converted[0].position is 10.
        for (const auto& e : entries) converted.push_back({e.position, e.player_id, e.display_name, e.value});
        onSuccess(converted);
      },
      Wrap(std::move(onError)));
}

}  // namespace game
