#pragma once
// BackendSession: IBackend over the backend client library. Replies are handed to `post`, which must be
// thread-safe and run them on the main loop (normally World::Post). With no base URL every call fails at
// once, so a client whose service could not start still answers each request.

#include "game/platform/IBackend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace backend {
class BackendClient;
}

namespace game {

struct BackendSessionOptions {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds readTimeout{10000};
};

class BackendSession : public IBackend {
 public:
  using Post = std::function<void(std::function<void()>)>;

  BackendSession(std::string baseUrl, Post post, BackendSessionOptions options = {});
  ~BackendSession() override;
  BackendSession(const BackendSession&) = delete;
  BackendSession& operator=(const BackendSession&) = delete;

  const std::string& BaseUrl() const { return _baseUrl; }

  bool IsLoggedIn() const override;
  void LoginCustom(const std::string& customId, bool createAccount, Success<std::string> onSuccess,
                   Failure onError) override;
  void GetProfile(Success<std::string> onSuccess, Failure onError) override;
  void SetDisplayName(const std::string& displayName, Done onSuccess, Failure onError) override;
  void GetUserData(const std::vector<std::string>& keys, Success<BackendStringMap> onSuccess,
                   Failure onError) override;
  void SetUserData(const BackendStringMap& data, Done onSuccess, Failure onError) override;
  void GetInventory(Success<BackendBalanceMap> onSuccess, Failure onError) override;
  void AddCurrency(const std::string& currency, int64_t amount, Success<BackendBalance> onSuccess,
                   Failure onError) override;
  void SubtractCurrency(const std::string& currency, int64_t amount, Success<BackendBalance> onSuccess,
                        Failure onError) override;
  void GetTitleData(const std::vector<std::string>& keys, Success<BackendStringMap> onSuccess,
                    Failure onError) override;
  void GetCatalog(const std::string& version, Success<std::vector<BackendCatalogItem>> onSuccess,
                  Failure onError) override;
  void Purchase(const std::string& catalogVersion, const std::string& itemId, const std::string& currency,
                int64_t price, Done onSuccess, Failure onError) override;
  void UpdateStatistic(const std::string& name, int64_t value, Done onSuccess, Failure onError) override;
  void GetLeaderboard(const std::string& name, int64_t start, int64_t max,
                      Success<std::vector<BackendLeaderboardEntry>> onSuccess, Failure onError) override;

 private:
  // False (after posting onError) when there is no client to send with.
  bool Usable(const Failure& onError);

  std::string _baseUrl;
  Post _post;
  std::unique_ptr<backend::BackendClient> _client;
};

}  // namespace game
