#include "backend/server/BackendRoutes.h"

#include "backend/api/FieldReader.h"
#include "backend/api/Messages.h"
#include "backend/server/DisplayNameRules.h"
#include "backend/server/SessionTickets.h"
#include "backend/storage/SqliteStorage.h"

#include <fmt/format.h>
#include <httplib.h>

#include <chrono>

namespace backend {
namespace {

using nlohmann::json;

constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kMaxKeysPerRequest = 100;
constexpr int64_t kMaxLeaderboardRows = 100;

json ParseBody(const httplib::Request& request) {
  try {
    return json::parse(request.body);
  } catch (const json::parse_error& e) {
    throw FieldError("", fmt::format("is not valid JSON ({})", e.what()));
  }
}

void CheckKey(const std::string& key, const std::string& field) {
  if (key.empty() || key.size() > kMaxKeyBytes || key.find(',') != std::string::npos) {
    throw FieldError(field, fmt::format("keys must have 1 to {} bytes and no comma", kMaxKeyBytes));
  }
}

// Keys are read after unescaping, so any client's escaping of the separating commas works; a key therefore
// never holds a comma (writes refuse one).
std::vector<std::string> QueryKeys(const httplib::Request& request) {
  if (!request.has_param("keys")) throw FieldError("keys", "is missing from the query");
  std::string text = request.get_param_value("keys");
  if (!IsValidUtf8(text)) throw FieldError("keys", "is not valid UTF-8");
  std::vector<std::string> keys;
  size_t begin = 0;
  while (!text.empty() && begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    std::string key = text.substr(begin, end - begin);
    CheckKey(key, "keys");
    keys.push_back(std::move(key));
    begin = end + 1;
  }
  if (keys.size() > kMaxKeysPerRequest) {
    throw FieldError("keys", fmt::format("names more than {} keys", kMaxKeysPerRequest));
  }
  return keys;
}

std::string QueryText(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) throw FieldError(name, "is missing from the query");
  std::string text = request.get_param_value(name);
  if (text.empty() || text.size() > kMaxKeyBytes)
    throw FieldError(name, fmt::format("must have 1 to {} bytes", kMaxKeyBytes));
  if (!IsValidUtf8(text)) throw FieldError(name, "is not valid UTF-8");
  return text;
}

int64_t QueryInteger(const httplib::Request& request, const char* name, int64_t fallback, int64_t minimum) {
  if (!request.has_param(name)) return fallback;
  std::string text = request.get_param_value(name);
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    throw FieldError(name, "must be a non-negative integer");
  }
  int64_t value = std::stoll(text);
  if (value < minimum) throw FieldError(name, fmt::format("must be at least {}", minimum));
  return value;
}

void CheckStrings(const StringMap& data, const char* field) {
  if (data.size() > kMaxKeysPerRequest)
    throw FieldError(field, fmt::format("holds more than {} keys", kMaxKeysPerRequest));
  for (const auto& [key, value] : data) CheckKey(key, field);
}

template <typename T, typename F>
Result<json> Then(const Result<T>& result, F&& toJson) {
  if (!result.Ok()) return result.Error();
  return toJson(result.Value());
}

Result<json> EmptyReply(const Result<Done>& result) {
  return Then(result, [](const Done&) { return json::object(); });
}

std::string BearerTicket(const httplib::Request& request) {
  const std::string header = request.get_header_value("Authorization");
  const std::string scheme = "Bearer ";
  if (header.compare(0, scheme.size(), scheme) != 0) return {};
  return header.substr(scheme.size());
}

void WriteJson(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

}  // namespace

BackendRoutes::BackendRoutes(SqliteStorage& storage, RouteSettings settings)
    : _storage(storage), _settings(std::move(settings)) {}

int64_t BackendRoutes::Now() const {
  if (_settings.clock) return _settings.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void BackendRoutes::Serve(const httplib::Request& request, httplib::Response& response,
                          const OpenHandler& handler) {
  Reply reply = [&]() -> Reply {
    try {
      return handler(request);
    } catch (const FieldError& e) {
      return BadRequest(e.what());
    }
  }();
  if (reply.Ok()) {
    WriteJson(response, 200, reply.Value());
  } else {
    WriteJson(response, reply.Error().status, reply.Error().ToJson());
  }
}

BackendRoutes::OpenHandler BackendRoutes::WithSession(PlayerHandler handler) {
  return [this, handler = std::move(handler)](const httplib::Request& request) -> Reply {
    std::string hash = SessionTickets::Hash(BearerTicket(request));
    if (hash.empty()) {
      return ApiError{401, "invalid_session", "send a session ticket as 'Authorization: Bearer <ticket>'"};
    }
    auto player = _storage.SessionPlayer(hash, Now());
    if (!player.Ok()) return player.Error();
    return handler(request, player.Value());
  };
}

BackendRoutes::OpenHandler BackendRoutes::WithAdmin(OpenHandler handler) {
  return [this, handler = std::move(handler)](const httplib::Request& request) -> Reply {
    if (_settings.adminKey.empty()) {
      return ApiError{403, "admin_disabled", "no admin key is configured on this service"};
    }
    const std::string header = request.get_header_value("Authorization");
    const std::string scheme = "Admin ";
    bool schemeOk = header.compare(0, scheme.size(), scheme) == 0;
    if (!schemeOk || !SessionTickets::SameSecret(header.substr(scheme.size()), _settings.adminKey)) {
      return ApiError{403, "forbidden", "send the admin key as 'Authorization: Admin <key>'"};
    }
    return handler(request);
  };
}

void BackendRoutes::Register(httplib::Server& server) {
  auto route = [this](OpenHandler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
      Serve(req, res, handler);
    };
  };
  using R = const httplib::Request&;
  using P = const std::string&;
  server.Get("/healthz", route([](R) -> Reply { return json{{"ok", true}}; }));
  server.Post("/v1/login/custom", route([this](R r) { return Login(r); }));
  server.Get("/v1/profile", route(WithSession([this](R, P p) { return GetProfile(p); })));
  server.Put("/v1/profile/display-name",
             route(WithSession([this](R r, P p) { return SetDisplayName(r, p); })));
  server.Get("/v1/user-data", route(WithSession([this](R r, P p) { return GetUserData(r, p); })));
  server.Put("/v1/user-data", route(WithSession([this](R r, P p) { return SetUserData(r, p); })));
  server.Get("/v1/inventory", route(WithSession([this](R, P p) { return GetInventory(p); })));
  server.Post("/v1/currency/add",
              route(WithSession([this](R r, P p) { return ChangeCurrency(r, p, false); })));
  server.Post("/v1/currency/subtract",
              route(WithSession([this](R r, P p) { return ChangeCurrency(r, p, true); })));
  server.Get("/v1/title-data", route(WithSession([this](R r, P) { return GetTitleData(r); })));
  server.Get("/v1/catalog", route(WithSession([this](R r, P) { return GetCatalog(r); })));
  server.Post("/v1/purchase", route(WithSession([this](R r, P p) { return Purchase(r, p); })));
  server.Post("/v1/statistics", route(WithSession([this](R r, P p) { return UpdateStatistics(r, p); })));
  server.Get("/v1/leaderboard", route(WithSession([this](R r, P) { return GetLeaderboard(r); })));
  server.Put("/v1/admin/title-data", route(WithAdmin([this](R r) { return PutTitleData(r); })));
  server.Put("/v1/admin/catalog", route(WithAdmin([this](R r) { return PutCatalog(r); })));
  server.Put("/v1/admin/currencies", route(WithAdmin([this](R r) { return PutCurrencies(r); })));
}

BackendRoutes::Reply BackendRoutes::Login(const httplib::Request& request) {
  auto body = LoginRequest::FromJson(ParseBody(request));
  if (body.custom_id.empty() || body.custom_id.size() > kMaxKeyBytes) {
    throw FieldError("custom_id", fmt::format("must have 1 to {} bytes", kMaxKeyBytes));
  }
  std::string ticket = SessionTickets::NewTicket();
  int64_t now = Now();
  int64_t expiresAt = now + _settings.sessionSeconds;
  auto outcome =
      _storage.LoginCustom(body.custom_id, body.create_account, SessionTickets::Hash(ticket), now, expiresAt);
  return Then(outcome, [&](const LoginOutcome& o) {
    return LoginReply{ticket, o.player_id, o.newly_created, expiresAt}.ToJson();
  });
}

BackendRoutes::Reply BackendRoutes::GetProfile(const std::string& playerId) {
  return Then(_storage.GetProfile(playerId), [](const Profile& p) { return p.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::SetDisplayName(const httplib::Request& request,
                                                   const std::string& playerId) {
  auto body = DisplayNameRequest::FromJson(ParseBody(request));
  auto name = DisplayNameRules::Normalize(body.display_name);
  if (!name) {
    return ApiError{400, "invalid_display_name",
                    fmt::format("field 'display_name' must have {} to {} printable characters",
                                DisplayNameRules::kMinLength, DisplayNameRules::kMaxLength)};
  }
  return EmptyReply(_storage.SetDisplayName(playerId, *name, DisplayNameRules::Key(*name)));
}

BackendRoutes::Reply BackendRoutes::GetUserData(const httplib::Request& request,
                                                const std::string& playerId) {
  return Then(_storage.GetUserData(playerId, QueryKeys(request)),
              [](const StringMap& data) { return DataMap{data}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::SetUserData(const httplib::Request& request,
                                                const std::string& playerId) {
  auto body = DataMap::FromJson(ParseBody(request));
  CheckStrings(body.data, "data");
  return EmptyReply(_storage.SetUserData(playerId, body.data));
}

BackendRoutes::Reply BackendRoutes::GetInventory(const std::string& playerId) {
  return Then(_storage.GetInventory(playerId), [](const BalanceMap& b) { return Inventory{b}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::ChangeCurrency(const httplib::Request& request,
                                                   const std::string& playerId, bool subtract) {
  auto body = CurrencyAmount::FromJson(ParseBody(request));
  auto balance = _storage.ChangeCurrency(playerId, body.currency, body.amount, subtract);
  return Then(balance, [&](int64_t b) { return BalanceReply{body.currency, b}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::GetTitleData(const httplib::Request& request) {
  return Then(_storage.GetTitleData(QueryKeys(request)),
              [](const StringMap& data) { return DataMap{data}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::GetCatalog(const httplib::Request& request) {
  return Then(_storage.GetCatalog(QueryText(request, "version")),
              [](const std::vector<CatalogItem>& items) { return CatalogReply{items}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::Purchase(const httplib::Request& request, const std::string& playerId) {
  auto body = PurchaseRequest::FromJson(ParseBody(request));
  return Then(_storage.Purchase(playerId, body), [](const PurchaseReply& r) { return r.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::UpdateStatistics(const httplib::Request& request,
                                                     const std::string& playerId) {
  auto body = StatisticsRequest::FromJson(ParseBody(request));
  if (body.statistics.size() > kMaxKeysPerRequest) {
    throw FieldError("statistics", fmt::format("holds more than {} entries", kMaxKeysPerRequest));
  }
  for (size_t i = 0; i < body.statistics.size(); ++i) {
    CheckKey(body.statistics[i].name, fmt::format("statistics[{}].name", i));
  }
  return EmptyReply(_storage.AddStatistics(playerId, body.statistics));
}

BackendRoutes::Reply BackendRoutes::GetLeaderboard(const httplib::Request& request) {
  std::string name = QueryText(request, "name");
  int64_t start = QueryInteger(request, "start", 0, 0);
  int64_t max = std::min(QueryInteger(request, "max", 6, 1), kMaxLeaderboardRows);
  return Then(_storage.GetLeaderboard(name, start, max),
              [](const std::vector<LeaderboardEntry>& e) { return LeaderboardReply{e}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::PutTitleData(const httplib::Request& request) {
  auto body = DataMap::FromJson(ParseBody(request));
  for (const auto& [key, value] : body.data) CheckKey(key, "data");
  return EmptyReply(_storage.PutTitleData(body.data));
}

BackendRoutes::Reply BackendRoutes::PutCatalog(const httplib::Request& request) {
  return EmptyReply(_storage.PutCatalog(Catalog::FromJson(ParseBody(request))));
}

BackendRoutes::Reply BackendRoutes::PutCurrencies(const httplib::Request& request) {
  return EmptyReply(_storage.PutCurrencies(CurrencyList::FromJson(ParseBody(request))));
}

}  // namespace backend
