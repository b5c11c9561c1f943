/*
 * Maps HTTP requests onto store calls and store results onto JSON replies. Register binds each row
 * of Table to Serve, which authorizes the request, runs the row's handler and writes its result,
 * turning a FieldError thrown on the way into a 400. Handlers parse and check their input first,
 * call the store once it has passed, and shape the outcome through Then or EmptyReply. Requests
 * share the session cache, filled by Login and Authorize, and the grant limits cached behind a
 * mutex by CurrentGrantLimits. Register must have run before the server can answer these paths.
 */
#include "backend/server/BackendRoutes.h"

#include "backend/api/FieldReader.h"
#include "backend/api/JsonBody.h"
#include "backend/api/Messages.h"
#include "backend/api/OpenApiDocument.h"
#include "backend/server/DisplayNameRules.h"
#include "backend/server/SessionTickets.h"
#include "backend/storage/IStorage.h"
#include "engine/log/Log.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace backend {
namespace {

using nlohmann::json;

// Also bounds custom_id and the single-value query parameters, which are held to the length of a
// data key but not to its ban on commas.
constexpr size_t kMaxKeyBytes = kMaxDataKeyBytes;
// Caps the keys of one query, the entries of one user-data write and the statistics of one update.
constexpr size_t kMaxKeysPerRequest = 100;
// A larger "max" is lowered to this without an error.
constexpr int64_t kMaxLeaderboardRows = 100;
// Grant limits changed in the title data apply on every node within this time.
constexpr auto kGrantLimitsStaleness = std::chrono::seconds(10);
// AddCurrency uses a limit's perHour as the allowance of one window, so this has to stay one hour
// for that figure to mean what it says.
constexpr int64_t kGrantWindowSeconds = 3600;

json ParseBody(const httplib::Request& request) {
  return ParseJsonBody(request.body);
}

// Throws instead of returning a result: Serve catches the FieldError and answers 400, so handlers
// can check keys in passing. `field` is the name the caller sees in the error.
void CheckKey(const std::string& key, const std::string& field) {
  if (!IsValidDataKey(key)) {
    throw FieldError(field, fmt::format("keys must have 1 to {} bytes and no comma", kMaxDataKeyBytes));
  }
}

// Keys are read after unescaping, so any client's escaping of the separating commas works; a key therefore
// never holds a comma (writes refuse one).
std::vector<std::string> QueryKeys(const httplib::Request& request) {
  if (!request.has_param("keys")) throw FieldError("keys", "is missing from the query");
  std::string text = request.get_param_value("keys");
  // Percent escapes can decode to arbitrary bytes, so the check is made on the decoded text,
  // before it is split.
  if (!IsValidUtf8(text)) throw FieldError("keys", "is not valid UTF-8");
  std::vector<std::string> keys;
  size_t begin = 0;
  // "a,b" gives "a" with begin moving to 2, then "b" with begin moving to 4, past the size of 3,
  // which ends the loop. For "a," begin stops at 2, equal to the size, so one more pass hands
  // CheckKey an empty key instead of dropping the trailing comma unnoticed. An empty parameter
  // skips the loop and yields an empty list, which is passed on to the store.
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

// Reads a required parameter. The length is counted in bytes of the decoded text, not in
// characters, and an empty value is refused just like a missing one, with a different message.
std::string QueryText(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) throw FieldError(name, "is missing from the query");
  std::string text = request.get_param_value(name);
  if (text.empty() || text.size() > kMaxKeyBytes)
    throw FieldError(name, fmt::format("must have 1 to {} bytes", kMaxKeyBytes));
  if (!IsValidUtf8(text)) throw FieldError(name, "is not valid UTF-8");
  return text;
}

// `fallback` is returned as it is, without being held to `minimum`, so callers must pass one that
// is already in range.
int64_t QueryInteger(const httplib::Request& request, const char* name, int64_t fallback, int64_t minimum) {
  if (!request.has_param(name)) return fallback;
  std::string text = request.get_param_value(name);
  // Digits alone are accepted, so signs, spaces and fractions are refused. The cap of nine digits
  // bounds the value at 999999999, which keeps std::stoll from throwing out_of_range, an exception
  // Serve does not catch.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    throw FieldError(name, "must be a non-negative integer");
  }
  int64_t value = std::stoll(text);
  if (value < minimum) throw FieldError(name, fmt::format("must be at least {}", minimum));
  return value;
}

// Checks the number of entries and their keys; the values are not looked at here.
void CheckStrings(const StringMap& data, const char* field) {
  if (data.size() > kMaxKeysPerRequest)
    throw FieldError(field, fmt::format("holds more than {} keys", kMaxKeysPerRequest));
  for (const auto& [key, value] : data) CheckKey(key, field);
}

using Reply = Result<json, ApiError>;

// Gives store calls one path to a reply: a failure becomes its ApiError and `toJson` is not
// called, a success is passed to `toJson` by way of result.Value(). The callable runs before Then
// returns, so the handlers' lambdas may capture locals by reference.
template <typename T, typename F>
Reply Then(const StorageResult<T>& result, F&& toJson) {
  if (!result.Ok()) return BackendRoutes::ToApiError(result.Error());
  return toJson(result.Value());
}

// For writes with nothing to report: success answers 200 with an empty JSON object, so clients can
// still parse a body.
Reply EmptyReply(const StorageResult<Done>& result) {
  return Then(result, [](const Done&) { return json::object(); });
}

// The methods the service can route; any other is refused by the HTTP library as unreadable.
constexpr const char* kRoutableMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};

// A method outside these six registers nothing and gives no error, so a table row using another
// one would have no handler. Keep the branches in step with kRoutableMethods.
void Bind(httplib::Server& server, const std::string& method, const std::string& path,
          httplib::Server::Handler handler) {
  if (method == "GET") {
    server.Get(path, std::move(handler));
  } else if (method == "POST") {
    server.Post(path, std::move(handler));
  } else if (method == "PUT") {
    server.Put(path, std::move(handler));
  } else if (method == "PATCH") {
    server.Patch(path, std::move(handler));
  } else if (method == "DELETE") {
    server.Delete(path, std::move(handler));
  } else if (method == "OPTIONS") {
    server.Options(path, std::move(handler));
  }
}

std::string BearerTicket(const httplib::Request& request) {
  const std::string header = request.get_header_value("Authorization");
  const std::string scheme = "Bearer ";
  // A header shorter than the scheme, or a missing one, compares unequal and gives an empty
  // ticket. The scheme is matched with its exact case and a single space.
  if (header.compare(0, scheme.size(), scheme) != 0) return {};
  return header.substr(scheme.size());
}

void WriteJson(httplib::Response& response, int status, const json& body) {
  response.status = status;
  // Compact output with non-ASCII text left as UTF-8. The `replace` handler substitutes U+FFFD for
  // invalid bytes, where the default one would throw while the reply is being written.
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

}  // namespace

// The store is held by reference and must outlive this object.
BackendRoutes::BackendRoutes(IStorage& storage, RouteSettings settings)
    : _storage(storage), _settings(std::move(settings)) {}

const std::vector<BackendRoutes::Route>& BackendRoutes::Table() {
  using B = BackendRoutes;
  // Built once, on first use, and never changed. Register's handlers keep references to single
  // rows, so the table must stay static: a vector returned by value would leave them dangling.
  static const std::vector<Route> table = {
      {"GET", "/healthz", Access::Open, &B::Health},
      {"GET", "/readyz", Access::Open, &B::Ready},
      {"GET", "/v1/openapi.json", Access::Open, &B::OpenApi},
      {"POST", "/v1/login/custom", Access::Open, &B::Login},
      {"GET", "/v1/profile", Access::Player, &B::GetProfile},
      {"PUT", "/v1/profile/display-name", Access::Player, &B::SetDisplayName},
      {"GET", "/v1/user-data", Access::Player, &B::GetUserData},
      {"PUT", "/v1/user-data", Access::Player, &B::SetUserData},
      {"GET", "/v1/inventory", Access::Player, &B::GetInventory},
      {"POST", "/v1/currency/add", Access::Player, &B::AddCurrency},
      {"POST", "/v1/currency/subtract", Access::Player, &B::SubtractCurrency},
      {"GET", "/v1/title-data", Access::Player, &B::GetTitleData},
      {"GET", "/v1/catalog", Access::Player, &B::GetCatalog},
      {"POST", "/v1/purchase", Access::Player, &B::Purchase},
      {"POST", "/v1/statistics", Access::Player, &B::UpdateStatistics},
      {"GET", "/v1/leaderboard", Access::Player, &B::GetLeaderboard},
      {"PUT", "/v1/admin/title-data", Access::Admin, &B::PutTitleData},
      {"PUT", "/v1/admin/catalog", Access::Admin, &B::PutCatalog},
      {"PUT", "/v1/admin/currencies", Access::Admin, &B::PutCurrencies},
      {"GET", "/v1/admin/grant-refusals", Access::Admin, &B::GetGrantRefusals},
  };
  return table;
}

// Lists the table's rows alone; HEAD and the 405 answers that Register adds are not part of it.
std::vector<Endpoint> BackendRoutes::Endpoints() {
  std::vector<Endpoint> endpoints;
  for (const Route& route : Table()) endpoints.push_back({route.method, route.path});
  return endpoints;
}

ApiError BackendRoutes::ToApiError(const StorageError& error) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new StorageFailure. Until it gets a case here, such a value ends in InternalError like
  // Failed.
  switch (error.failure) {
    case StorageFailure::AccountNotFound:
      return {404, "account_not_found", error.message};
    case StorageFailure::SessionUnknown:
      return {401, "invalid_session", error.message};
    case StorageFailure::SessionExpired:
      return {401, "session_expired", error.message};
    case StorageFailure::NameTaken:
      return {409, "display_name_taken", error.message};
    case StorageFailure::UnknownCurrency:
      return {400, "unknown_currency", error.message};
    case StorageFailure::InsufficientFunds:
      return {409, "insufficient_funds", error.message};
    case StorageFailure::BalanceLimit:
      return {409, "balance_limit", error.message};
    case StorageFailure::CatalogNotFound:
      return {404, "catalog_not_found", error.message};
    case StorageFailure::ItemNotFound:
      return {404, "item_not_found", error.message};
    case StorageFailure::PriceMismatch:
      return {409, "price_mismatch", error.message};
    case StorageFailure::GrantTooLarge:
      return {429, "grant_too_large", error.message};
    case StorageFailure::GrantLimitReached:
      return {429, "grant_limit_reached", error.message};
    case StorageFailure::Failed:
      break;
  }
  return InternalError(error.message);
}

// Wall-clock seconds since the Unix epoch, unless the settings supply a clock. Sessions and grant
// windows take their time from here; the age of the cached grant limits does not.
int64_t BackendRoutes::Now() const {
  if (_settings.clock) return _settings.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void BackendRoutes::Serve(const Route& route, const httplib::Request& request, httplib::Response& response) {
  // The lambda is called on the spot and its declared return type lets a refusal, a handler's
  // result and a parse error all become one Reply. Authorization comes first, so a caller without
  // access learns nothing about errors in the request's body. Exceptions other than FieldError
  // pass through to the HTTP library.
  Reply reply = [&]() -> Reply {
    try {
      auto player = Authorize(route.access, request);
      if (!player.Ok()) return player.Error();
      return (this->*route.handler)(request, player.Value());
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

// Open routes return before any header is read. For players the ticket is hashed and the hash
// looked up in the session cache, then in the store on a miss; a session found there is remembered
// with its own expiry, so later requests can skip the store. Refusals are not cached.
Result<std::string, ApiError> BackendRoutes::Authorize(Access access, const httplib::Request& request) {
  if (access == Access::Open) return std::string();
  if (access == Access::Admin) {
    if (auto refused = AuthorizeAdmin(request)) return *refused;
    return std::string();
  }
  std::string hash = SessionTickets::Hash(BearerTicket(request));
  if (hash.empty()) {
    return ApiError{401, "invalid_session", "send a session ticket as 'Authorization: Bearer <ticket>'"};
  }
  // Read once so that the cache and the store judge expiry against the same instant.
  const int64_t now = Now();
  if (auto player = _sessions.Find(hash, now)) return *player;
  auto session = _storage.GetSession(hash, now);
  if (!session.Ok()) return ToApiError(session.Error());
  _sessions.Remember(hash, session.Value().player_id, session.Value().expires_at);
  return session.Value().player_id;
}

// The result reads the other way round from Authorize: nullopt means access is granted, a value is
// the refusal.
std::optional<ApiError> BackendRoutes::AuthorizeAdmin(const httplib::Request& request) const {
  // Must come before the comparison: with no key configured, a header of just "Admin " would
  // otherwise present an empty secret to be compared with an empty key.
  if (_settings.adminKey.empty()) {
    return ApiError{403, "admin_disabled", "no admin key is configured on this service"};
  }
  const std::string header = request.get_header_value("Authorization");
  const std::string scheme = "Admin ";
  bool schemeOk = header.compare(0, scheme.size(), scheme) == 0;
  // The short circuit matters: substr throws out_of_range when the header is shorter than the
  // scheme, and schemeOk rules that out.
  if (!schemeOk || !SessionTickets::SameSecret(header.substr(scheme.size()), _settings.adminKey)) {
    return ApiError{403, "forbidden", "send the admin key as 'Authorization: Admin <key>'"};
  }
  return std::nullopt;
}

// The handlers capture `this`, so this object must live as long as the server can run them.
void BackendRoutes::Register(httplib::Server& server) {
  std::vector<std::string> paths;
  std::map<std::string, std::vector<std::string>> allowed;
  for (const Route& route : Table()) {
    Bind(server, route.method, route.path,
         [this, &route](const httplib::Request& req, httplib::Response& res) { Serve(route, req, res); });
    auto& methods = allowed[route.path];
    // An empty list means the path is met for the first time, so `paths` holds each path once, in
    // table order, even where two rows share it.
    if (methods.empty()) paths.push_back(route.path);
    methods.push_back(route.method);
    // The HTTP library answers HEAD with the GET handler.
    if (std::string(route.method) == "GET") methods.push_back("HEAD");
  }
  // Every other method on a known path is refused with the ones it takes.
  for (const std::string& path : paths) {
    const auto& methods = allowed[path];
    // For /v1/user-data, with its GET and PUT rows, this builds "GET, HEAD, PUT"; for /v1/purchase
    // it is just "POST".
    std::string allow;
    for (const std::string& method : methods) allow += (allow.empty() ? "" : ", ") + method;
    // HEAD is not in this list, but on a path without a GET row the refusal bound to GET answers
    // HEAD as well.
    for (const char* method : kRoutableMethods) {
      if (std::find(methods.begin(), methods.end(), method) != methods.end()) continue;
      // `allow` is captured by value because the handler runs long after this loop's string is
      // gone.
      Bind(server, method, path, [allow](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Allow", allow);
        ApiError error{405, "method_not_allowed",
                       fmt::format("{} takes {}, not {}", req.path, allow, req.method)};
        WriteJson(res, error.status, error.ToJson());
      });
    }
  }
}

// Does not touch the store, so it keeps answering while the database is down; Ready is the route
// that asks it.
BackendRoutes::Reply BackendRoutes::Health(const httplib::Request&, const std::string&) {
  return json{{"ok", true}};
}

// Open to load balancers and probes: the answer names no path or address, the log has the details.
BackendRoutes::Reply BackendRoutes::Ready(const httplib::Request&, const std::string&) {
  auto ready = _storage.CheckReady();
  if (!ready.Ok()) {
    engine::log::Error("BackendRoutes: not ready: {}", ready.Error().message);
    return ApiError{503, "not_ready", "the database does not answer"};
  }
  return json{{"ready", true}};
}

BackendRoutes::Reply BackendRoutes::OpenApi(const httplib::Request&, const std::string&) {
  // Parsed on the first request and kept; each reply gets a copy.
  static const json document = json::parse(OpenApiDocument::Text());
  return document;
}

BackendRoutes::Reply BackendRoutes::Login(const httplib::Request& request, const std::string&) {
  auto body = LoginRequest::FromJson(ParseBody(request));
  if (body.custom_id.empty() || body.custom_id.size() > kMaxKeyBytes) {
    throw FieldError("custom_id", fmt::format("must have 1 to {} bytes", kMaxKeyBytes));
  }
  // The ticket itself goes to the client alone; the store and the session cache receive its hash,
  // the same value Authorize computes from the header later.
  std::string ticket = SessionTickets::NewTicket();
  std::string hash = SessionTickets::Hash(ticket);
  int64_t now = Now();
  int64_t expiresAt = now + _settings.sessionSeconds;
  auto outcome = _storage.LoginCustom(body.custom_id, body.create_account, hash, now, expiresAt);
  // Remembered only after the store accepted the login, so the first calls with the new ticket can
  // be answered from the cache. The same expiresAt goes to the store, the cache and the reply.
  if (outcome.Ok()) _sessions.Remember(hash, outcome.Value().player_id, expiresAt);
  return Then(outcome, [&](const LoginOutcome& o) {
    return LoginReply{ticket, o.player_id, o.newly_created, expiresAt}.ToJson();
  });
}

BackendRoutes::Reply BackendRoutes::GetProfile(const httplib::Request&, const std::string& playerId) {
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
  // The store gets both the normalized name and a key derived from it, not from the raw input.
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

BackendRoutes::Reply BackendRoutes::GetInventory(const httplib::Request&, const std::string& playerId) {
  return Then(_storage.GetInventory(playerId), [](const BalanceMap& b) { return Inventory{b}.ToJson(); });
}

// The game grants its own rewards, so a player's ticket could otherwise mint any amount: every grant is held
// to the title's limits, checked and counted by the store together with the balance change.
BackendRoutes::Reply BackendRoutes::AddCurrency(const httplib::Request& request,
                                                const std::string& playerId) {
  auto body = CurrencyAmount::FromJson(ParseBody(request));
  const int64_t now = Now();
  // The limits start at 0 and stay there when none can be found, so a missing limit means no
  // grants, not free ones. The third value is the start of the current window: with now = 7300 it
  // is 7300 - 100 = 7200. Windows thus begin at multiples of 3600 seconds and not at a player's
  // first grant.
  GrantRules rules{0, 0, now - now % kGrantWindowSeconds, now};
  std::string problem;
  if (auto limits = CurrentGrantLimits(&problem)) {
    if (auto limit = limits->For(body.currency)) {
      rules.largest = limit->largest;
      rules.perWindow = limit->perHour;
    } else {
      problem =
          fmt::format("title data '{}' sets no limit for '{}'", GrantLimits::kTitleDataKey, body.currency);
    }
  }
  // Called even when `problem` is set, with limits of 0, so an unknown currency can still be
  // reported as such.
  auto balance = _storage.Grant(playerId, body.currency, body.amount, rules);
  if (!balance.Ok()) {
    const StorageError& error = balance.Error();
    if (error.failure == StorageFailure::UnknownCurrency) {
      return ApiError{400, "unknown_currency", "field 'currency': " + error.message};
    }
    if (error.failure == StorageFailure::GrantTooLarge ||
        error.failure == StorageFailure::GrantLimitReached) {
      engine::log::Warning("BackendRoutes: refused a grant of {} {} to {}: {}", body.amount, body.currency,
                           playerId, problem.empty() ? error.message : problem);
      // With a problem in the limits themselves, the store's message would mislead, so the reply
      // names the problem, under grant_too_large for either failure.
      if (!problem.empty()) return ApiError{429, "grant_too_large", problem + "; no grants are allowed"};
    }
  }
  // Also carries the failures not answered above, such as a grant over a properly configured
  // limit, through ToApiError.
  return Then(balance, [&](int64_t b) { return BalanceReply{body.currency, b}.ToJson(); });
}

// Returns a copy made under the lock. `problem` is written only when the result is nullopt, so the
// caller can tell by its text whether the limits were available.
std::optional<GrantLimits> BackendRoutes::CurrentGrantLimits(std::string* problem) {
  // Held during the store read too: when the limits are stale, concurrent grants wait for one read
  // instead of each starting their own.
  std::lock_guard lock(_grantLimitsMutex);
  // A steady clock, so setting the system time neither prolongs nor cuts short the life of the
  // cached limits.
  const auto now = std::chrono::steady_clock::now();
  if (!_grantLimitsRead || now - *_grantLimitsRead >= kGrantLimitsStaleness) {
    auto data = _storage.GetTitleData({GrantLimits::kTitleDataKey});
    if (!data.Ok()) {
      *problem = "the grant limits cannot be read: " + data.Error().message;
      return std::nullopt;  // not cached: the next grant tries again
    }
    // Both are cleared first, so that a refused parse leaves no older limits behind and a good one
    // no older problem.
    _grantLimits.reset();
    _grantLimitsProblem.clear();
    auto text = data.Value().find(GrantLimits::kTitleDataKey);
    if (text == data.Value().end()) {
      // Kept working as before limits existed, so that an old database does not break the game's rewards.
      if (!_grantLimitsWarned) {
        engine::log::Warning(
            "BackendRoutes: the title data has no '{}'; currency grants are not bounded until "
            "the title content is seeded again",
            GrantLimits::kTitleDataKey);
        // Never reset, so the warning appears once per object and not at every refresh.
        _grantLimitsWarned = true;
      }
      _grantLimits = GrantLimits::Unbounded();
    } else {
      _grantLimits = GrantLimits::Parse(text->second, &_grantLimitsProblem);
    }
    if (!_grantLimits)
      engine::log::Error("BackendRoutes: {}; currency grants are refused", _grantLimitsProblem);
    // Set after a parse failure as well: bad limits are cached like good ones, and corrected title
    // data takes effect at the first grant after the staleness time.
    _grantLimitsRead = now;
  }
  if (!_grantLimits) *problem = _grantLimitsProblem;
  return _grantLimits;
}

BackendRoutes::Reply BackendRoutes::GetGrantRefusals(const httplib::Request& request, const std::string&) {
  // The player comes from the query because the handler's own player argument is empty on admin
  // routes.
  std::string player = QueryText(request, "player_id");
  return Then(_storage.GrantRefusals(player), [&](int64_t count) {
    return json{{"player_id", player}, {"refusals", count}};
  });
}

BackendRoutes::Reply BackendRoutes::SubtractCurrency(const httplib::Request& request,
                                                     const std::string& playerId) {
  auto body = CurrencyAmount::FromJson(ParseBody(request));
  // Goes through ChangeCurrency and not Grant, so the title's grant limits play no part in
  // spending.
  auto balance = _storage.ChangeCurrency(playerId, body.currency, body.amount, true);
  if (!balance.Ok() && balance.Error().failure == StorageFailure::UnknownCurrency) {
    // Built by hand rather than by ToApiError so that the message names the offending request
    // field.
    return ApiError{400, "unknown_currency", "field 'currency': " + balance.Error().message};
  }
  return Then(balance, [&](int64_t b) { return BalanceReply{body.currency, b}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::GetTitleData(const httplib::Request& request, const std::string&) {
  return Then(_storage.GetTitleData(QueryKeys(request)),
              [](const StringMap& data) { return DataMap{data}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::GetCatalog(const httplib::Request& request, const std::string&) {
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
  // All names are checked before the store is called, so one bad entry refuses the whole update.
  // The index in the error counts from 0: the third entry is "statistics[2].name".
  for (size_t i = 0; i < body.statistics.size(); ++i) {
    CheckKey(body.statistics[i].name, fmt::format("statistics[{}].name", i));
  }
  return EmptyReply(_storage.AddStatistics(playerId, body.statistics));
}

BackendRoutes::Reply BackendRoutes::GetLeaderboard(const httplib::Request& request, const std::string&) {
  std::string name = QueryText(request, "name");
  int64_t start = QueryInteger(request, "start", 0, 0);
  // Without "max" 6 rows are asked for, max=500 is lowered to 100, and max=0 is refused with a
  // 400.
  int64_t max = std::min(QueryInteger(request, "max", 6, 1), kMaxLeaderboardRows);
  return Then(_storage.GetLeaderboard(name, start, max),
              [](const std::vector<LeaderboardEntry>& e) { return LeaderboardReply{e}.ToJson(); });
}

BackendRoutes::Reply BackendRoutes::PutTitleData(const httplib::Request& request, const std::string&) {
  auto body = DataMap::FromJson(ParseBody(request));
  // Checks the keys only; the cap on entries that CheckStrings puts on a player's write is not
  // applied to this admin route.
  for (const auto& [key, value] : body.data) CheckKey(key, "data");
  return EmptyReply(_storage.PutTitleData(body.data));
}

BackendRoutes::Reply BackendRoutes::PutCatalog(const httplib::Request& request, const std::string&) {
  // The catalog is parsed in full before the store is called, so a body that fails to parse
  // changes nothing.
  return EmptyReply(_storage.PutCatalog(Catalog::FromJson(ParseBody(request))));
}

BackendRoutes::Reply BackendRoutes::PutCurrencies(const httplib::Request& request, const std::string&) {
  return EmptyReply(_storage.PutCurrencies(CurrencyList::FromJson(ParseBody(request))));
}

}  // namespace backend
