#pragma once
// IBackend: the backend service as the game sees it. Every call returns at once and later ends in exactly
// one of its two callbacks, on the main loop; an empty callback is skipped.

#include "game/platform/BackendTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class IBackend {
 public:
  template <typename T>
  using Success = std::function<void(const T&)>;
  using Done = std::function<void()>;
  using Failure = std::function<void(const BackendError&)>;

  virtual ~IBackend() = default;

  // True from a successful login until its ticket expires or the service refuses it.
  virtual bool IsLoggedIn() const = 0;

  // Success receives the backend's player id.
  virtual void LoginCustom(const std::string& customId, bool createAccount, Success<std::string> onSuccess,
                           Failure onError) = 0;
  // Success receives the display name ("" when unset).
  virtual void GetProfile(Success<std::string> onSuccess, Failure onError) = 0;
  virtual void SetDisplayName(const std::string& displayName, Done onSuccess, Failure onError) = 0;
  virtual void GetUserData(const std::vector<std::string>& keys, Success<BackendStringMap> onSuccess,
                           Failure onError) = 0;
  virtual void SetUserData(const BackendStringMap& data, Done onSuccess, Failure onError) = 0;
  virtual void GetInventory(Success<BackendBalanceMap> onSuccess, Failure onError) = 0;
  virtual void AddCurrency(const std::string& currency, int64_t amount, Success<BackendBalance> onSuccess,
                           Failure onError) = 0;
  virtual void SubtractCurrency(const std::string& currency, int64_t amount,
                                Success<BackendBalance> onSuccess, Failure onError) = 0;
  // A reply without its data map is a failure.
  virtual void GetTitleData(const std::vector<std::string>& keys, Success<BackendStringMap> onSuccess,
                            Failure onError) = 0;
  virtual void GetCatalog(const std::string& version, Success<std::vector<BackendCatalogItem>> onSuccess,
                          Failure onError) = 0;
  virtual void Purchase(const std::string& catalogVersion, const std::string& itemId,
                        const std::string& currency, int64_t price, Done onSuccess, Failure onError) = 0;
  virtual void UpdateStatistic(const std::string& name, int64_t value, Done onSuccess, Failure onError) = 0;
  virtual void GetLeaderboard(const std::string& name, int64_t start, int64_t max,
                              Success<std::vector<BackendLeaderboardEntry>> onSuccess, Failure onError) = 0;
};

}  // namespace game
