#pragma once
// BackendClient: asynchronous typed calls to the backend service. Requests run on a small worker pool with
// connect and read timeouts, and each ends in exactly one callback, delivered through the caller's post
// function (normally onto its main thread). Destroying the client drops what has not been delivered yet.

#include "backend/api/Messages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace backend {

// A failed call. status is 0 when no HTTP reply came (service down, timeout).
struct Error {
  int status = 0;
  std::string code;
  std::string message;  // a readable report, for logs
};

struct BackendClientOptions {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds readTimeout{10000};
  int workers = 4;
  std::string adminKey;  // sent with the admin calls
};

class BackendClient {
 public:
  using Post = std::function<void(std::function<void()>)>;
  template <typename T>
  using Success = std::function<void(const T&)>;
  using Done = std::function<void()>;
  using Failure = std::function<void(const Error&)>;

  // `baseUrl` is "http://HOST:PORT". `post` must be thread-safe; it is not called once destruction begins.
  BackendClient(std::string baseUrl, Post post, BackendClientOptions options = {});
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // True from a successful login until its ticket expires or the service refuses it.
  bool IsLoggedIn() const;
  std::string PlayerId() const;

  void Health(Done onSuccess, Failure onError);
  void LoginCustom(const std::string& customId, bool createAccount, Success<LoginReply> onSuccess,
                   Failure onError);
  void GetProfile(Success<Profile> onSuccess, Failure onError);
  void SetDisplayName(const std::string& displayName, Done onSuccess, Failure onError);
  void GetUserData(const std::vector<std::string>& keys, Success<StringMap> onSuccess, Failure onError);
  void SetUserData(const StringMap& data, Done onSuccess, Failure onError);
  void GetInventory(Success<BalanceMap> onSuccess, Failure onError);
  void AddCurrency(const std::string& currency, int64_t amount, Success<BalanceReply> onSuccess,
                   Failure onError);
  void SubtractCurrency(const std::string& currency, int64_t amount, Success<BalanceReply> onSuccess,
                        Failure onError);
  void GetTitleData(const std::vector<std::string>& keys, Success<StringMap> onSuccess, Failure onError);
  void GetCatalog(const std::string& version, Success<std::vector<CatalogItem>> onSuccess, Failure onError);
  void Purchase(const PurchaseRequest& request, Success<PurchaseReply> onSuccess, Failure onError);
  void UpdateStatistics(const std::vector<StatisticValue>& statistics, Done onSuccess, Failure onError);
  void GetLeaderboard(const std::string& name, int64_t start, int64_t max,
                      Success<std::vector<LeaderboardEntry>> onSuccess, Failure onError);

  void AdminPutTitleData(const StringMap& data, Done onSuccess, Failure onError);
  void AdminPutCatalog(const Catalog& catalog, Done onSuccess, Failure onError);
  void AdminPutCurrencies(const CurrencyList& currencies, Done onSuccess, Failure onError);

 private:
  struct Shared;
  enum class Auth { None, Session, Admin };
  // Turns a 2xx body into the caller's success callback; may throw while parsing.
  using Decode = std::function<std::function<void()>(const nlohmann::json& body)>;

  void Send(const char* method, std::string path, std::string body, Auth auth, Decode decode,
            Failure onError);

  std::shared_ptr<Shared> _shared;
};

// "a b,c" -> "a%20b%2Cc": query parameter text.
std::string EncodeQueryValue(const std::string& text);

}  // namespace backend
