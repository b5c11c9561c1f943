#pragma once
// BackendRoutes: every /v1/ route of the backend: parses and checks the request, authenticates it, calls the
// store and writes the JSON reply or the {"error": ...} body. One table lists the routes; a known path asked
// with another method answers 405 with the methods of that path.

#include "backend/api/ApiError.h"
#include "backend/server/GrantLimits.h"
#include "backend/server/SessionCache.h"
#include "backend/storage/Result.h"
#include "backend/storage/StorageError.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

class IStorage;

struct RouteSettings {
  std::string adminKey;
  int64_t sessionSeconds = 24 * 3600;
  std::function<int64_t()> clock;
};

// One served method and path.
struct Endpoint {
  std::string method;
  std::string path;
};

class BackendRoutes {
 public:
  BackendRoutes(IStorage& storage, RouteSettings settings);

  void Register(httplib::Server& server);

  // Every method and path of the table, in table order.
  static std::vector<Endpoint> Endpoints();
  // The HTTP answer of a store's refusal.
  static ApiError ToApiError(const StorageError& error);

 private:
  using Reply = Result<nlohmann::json, ApiError>;
  enum class Access { Open, Player, Admin };
  // `playerId` is empty on open and admin routes.
  using Handler = Reply (BackendRoutes::*)(const httplib::Request&, const std::string& playerId);
  struct Route {
    const char* method;
    const char* path;
    Access access;
    Handler handler;
  };
  static const std::vector<Route>& Table();

  // Checks access, turns parse errors into 400 and writes the reply or the error body.
  void Serve(const Route& route, const httplib::Request& request, httplib::Response& response);
  // The player of a session route, "" on the others, or the refusal.
  Result<std::string, ApiError> Authorize(Access access, const httplib::Request& request);
  std::optional<ApiError> AuthorizeAdmin(const httplib::Request& request) const;

  Reply Health(const httplib::Request& request, const std::string& playerId);
  Reply Ready(const httplib::Request& request, const std::string& playerId);
  Reply OpenApi(const httplib::Request& request, const std::string& playerId);
  Reply Login(const httplib::Request& request, const std::string& playerId);
  Reply GetProfile(const httplib::Request& request, const std::string& playerId);
  Reply SetDisplayName(const httplib::Request& request, const std::string& playerId);
  Reply GetUserData(const httplib::Request& request, const std::string& playerId);
  Reply SetUserData(const httplib::Request& request, const std::string& playerId);
  Reply GetInventory(const httplib::Request& request, const std::string& playerId);
  Reply AddCurrency(const httplib::Request& request, const std::string& playerId);
  Reply SubtractCurrency(const httplib::Request& request, const std::string& playerId);
  Reply GetTitleData(const httplib::Request& request, const std::string& playerId);
  Reply GetCatalog(const httplib::Request& request, const std::string& playerId);
  Reply Purchase(const httplib::Request& request, const std::string& playerId);
  Reply UpdateStatistics(const httplib::Request& request, const std::string& playerId);
  Reply GetLeaderboard(const httplib::Request& request, const std::string& playerId);
  Reply PutTitleData(const httplib::Request& request, const std::string& playerId);
  Reply PutCatalog(const httplib::Request& request, const std::string& playerId);
  Reply PutCurrencies(const httplib::Request& request, const std::string& playerId);
  Reply GetGrantRefusals(const httplib::Request& request, const std::string& playerId);

  // The title's grant limits, read through the store at most every few seconds; nullopt and `problem` set
  // when the title data has none or they cannot be read.
  std::optional<GrantLimits> CurrentGrantLimits(std::string* problem);

  int64_t Now() const;

  IStorage& _storage;
  RouteSettings _settings;
  SessionCache _sessions;

  std::mutex _grantLimitsMutex;
  std::optional<GrantLimits> _grantLimits;
  std::string _grantLimitsProblem;
  bool _grantLimitsWarned = false;
  std::optional<std::chrono::steady_clock::time_point> _grantLimitsRead;
};

}  // namespace backend
