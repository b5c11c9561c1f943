#pragma once
// BackendRoutes: every /v1/ route of the backend: parses and checks the request, authenticates it, calls the
// storage and writes the JSON reply or the {"error": ...} body.

#include "backend/api/ApiError.h"
#include "backend/storage/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

class SqliteStorage;

struct RouteSettings {
  std::string adminKey;
  int64_t sessionSeconds = 24 * 3600;
  std::function<int64_t()> clock;
};

class BackendRoutes {
 public:
  BackendRoutes(SqliteStorage& storage, RouteSettings settings);

  void Register(httplib::Server& server);

 private:
  using Reply = Result<nlohmann::json>;
  using PlayerHandler = std::function<Reply(const httplib::Request&, const std::string& playerId)>;
  using OpenHandler = std::function<Reply(const httplib::Request&)>;

  // Wraps a handler: session check, parse errors to 400, reply or error body.
  void Serve(const httplib::Request& request, httplib::Response& response, const OpenHandler& handler);
  OpenHandler WithSession(PlayerHandler handler);
  OpenHandler WithAdmin(OpenHandler handler);

  Reply Login(const httplib::Request& request);
  Reply GetProfile(const std::string& playerId);
  Reply SetDisplayName(const httplib::Request& request, const std::string& playerId);
  Reply GetUserData(const httplib::Request& request, const std::string& playerId);
  Reply SetUserData(const httplib::Request& request, const std::string& playerId);
  Reply GetInventory(const std::string& playerId);
  Reply ChangeCurrency(const httplib::Request& request, const std::string& playerId, bool subtract);
  Reply GetTitleData(const httplib::Request& request);
  Reply GetCatalog(const httplib::Request& request);
  Reply Purchase(const httplib::Request& request, const std::string& playerId);
  Reply UpdateStatistics(const httplib::Request& request, const std::string& playerId);
  Reply GetLeaderboard(const httplib::Request& request);
  Reply PutTitleData(const httplib::Request& request);
  Reply PutCatalog(const httplib::Request& request);
  Reply PutCurrencies(const httplib::Request& request);

  int64_t Now() const;

  SqliteStorage& _storage;
  RouteSettings _settings;
};

}  // namespace backend
