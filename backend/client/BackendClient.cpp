/*
 * Runs the backend's HTTP calls on worker threads and hands the results to the caller's post
 * function. Each public method builds a path and body and calls Send, which queues a Job; a worker
 * takes it in Work, performs it in Run and decodes the reply there. The callback, with its decoded
 * value bound, then goes through Deliver. Session calls take the ticket that the last successful
 * login stored. Separate mutexes guard the queue, the session and the posting, and the destructor
 * closes posting before it stops the workers.
 */
#include "backend/client/BackendClient.h"

#include "backend/api/FieldReader.h"

#include <fmt/format.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace backend {
namespace {

using nlohmann::json;

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Keys are encoded one at a time so the separating commas stay literal: "a b" and "c" give
// a%20b,c. No keys give an empty string.
std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string joined;
  for (size_t i = 0; i < keys.size(); ++i) joined += (i ? "," : "") + EncodeQueryValue(keys[i]);
  return joined;
}

// Always produces a usable error. If the body is not JSON or lacks the expected members, the
// exception is caught and a substitute text is used; code keeps "http_error" unless it was read
// before the failure.
Error ErrorFromReply(const std::string& method, const std::string& path, int status,
                     const std::string& body) {
  Error error{status, "http_error", ""};
  std::string text;
  try {
    json reply = json::parse(body);
    error.code = reply.at("error").at("code").get<std::string>();
    text = reply.at("error").at("message").get<std::string>();
  } catch (const json::exception&) {
    text = "the service sent no error details";
  }
  error.message = fmt::format("{} {} failed with HTTP {} {}: {}", method, path, status, error.code, text);
  return error;
}

}  // namespace

// State shared by the client and its workers. The workers hold a plain pointer to it, so it must
// live until the destructor has joined them.
struct BackendClient::Shared {
  struct Job {
    // Only the pointer is kept, so the method name must outlive the job; the callers here pass
    // string literals.
    const char* method;
    std::string path;
    std::string body;
    Auth auth;
    Decode decode;
    Failure onError;
    // Set for calls that must not overlap one another; Send decides it.
    bool ordered = false;
  };

  // baseUrl, post and options are filled in before the first worker starts and then left
  // unchanged, which is why workers read baseUrl and options without a lock.
  std::string baseUrl;
  Post post;
  BackendClientOptions options;

  std::mutex mutex;  // jobs, stopping, clients
  std::condition_variable wake;
  std::condition_variable exited;  // a worker unregistered its connection
  std::deque<Job> jobs;
  bool stopping = false;
  // True while a worker runs an ordered job. It is also guarded by mutex, because NextRunnable
  // reads it when choosing.
  bool orderedInFlight = false;
  // Points at connections living on the workers' stacks. Each worker removes its own entry before
  // its connection is destroyed, so the destructor can call stop on whatever is listed.
  std::vector<httplib::Client*> clients;
  std::vector<std::thread> workers;

  mutable std::mutex sessionMutex;
  std::string ticket;
  std::string playerId;
  int64_t expiresAt = 0;

  std::mutex postMutex;
  bool closed = false;
  // Read by callbacks still queued on the caller's side after the client is gone.
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

  void Deliver(std::function<void()> callback) {
    // The lock is held across post, so once the destructor has set closed under the same lock,
    // post is not called again.
    std::lock_guard lock(postMutex);
    if (closed || !callback) return;
    // The lambda holds its own share of the flag, so it can still test it when the caller's queue
    // runs it after the client has been destroyed.
    post([alive = alive, callback = std::move(callback)] {
      if (alive->load()) callback();
    });
  }

  void Fail(const Failure& onError, Error error) {
    if (!onError) return;
    Deliver([onError, error = std::move(error)] { onError(error); });
  }

  // Performs one job on the worker's thread and ends in at most one delivery: the decoded success
  // or a failure. Status 0 marks a request that got no HTTP reply.
  void Run(httplib::Client& client, Job& job) {
    httplib::Headers headers;
    std::string ticketUsed;
    if (job.auth == Auth::Session) {
      std::lock_guard lock(sessionMutex);
      // The ticket is read when the job starts, not when it was queued, so a job that waited
      // behind a login uses the new ticket. The copy lets a later 401 be matched to the ticket
      // that was sent.
      ticketUsed = ticket;
      headers.emplace("Authorization", "Bearer " + ticket);
    } else if (job.auth == Auth::Admin) {
      headers.emplace("Authorization", "Admin " + options.adminKey);
    }
    const std::string method = job.method;
    httplib::Result result = method == "GET"   ? client.Get(job.path, headers)
                             : method == "PUT" ? client.Put(job.path, headers, job.body, "application/json")
                                               : client.Post(job.path, headers, job.body, "application/json");
    if (!result) {
      Fail(job.onError, Error{0, "network_error",
                              fmt::format("{} {}{} failed: {}", method, baseUrl, job.path,
                                          httplib::to_string(result.error()))});
      return;
    }
    // Only 200 counts as success; any other status, 204 included, goes to onError.
    if (result->status != 200) {
      if (result->status == 401) ForgetTicket(ticketUsed);
      Fail(job.onError, ErrorFromReply(method, job.path, result->status, result->body));
      return;
    }
    try {
      // Decoding happens before anything is posted, so a parse error or FieldError lands in the
      // catch below and becomes "bad_reply" instead of ending the thread.
      Deliver(job.decode(json::parse(result->body)));
    } catch (const std::exception& e) {
      Fail(job.onError, Error{result->status, "bad_reply",
                              fmt::format("{} {} sent an unreadable reply: {}", method, job.path, e.what())});
    }
  }

  // Clears the ticket only if it is still the refused one. When a login has replaced it while the
  // request was under way, the new ticket stays. playerId is kept in either case.
  void ForgetTicket(const std::string& refused) {
    std::lock_guard lock(sessionMutex);
    if (ticket == refused) ticket.clear();
  }

  // Changes reach the service one at a time in the order they were made, so the last record sent is the one
  // kept; reads run alongside them. Called with `mutex` held.
  std::deque<Job>::iterator NextRunnable() {
    // Takes the oldest job allowed to start. With PUT a, GET b, PUT c queued and a change in
    // flight, GET b is chosen; once the change ends, PUT a comes first.
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
      if (!it->ordered || !orderedInFlight) return it;
    }
    return jobs.end();
  }

  void Work() {
    httplib::Client client(baseUrl);
    // Splits a duration into the seconds and microseconds httplib takes: 1500 ms becomes 1 and
    // 500000.
    auto ms = [](std::chrono::milliseconds d) {
      return std::make_pair(d.count() / 1000, (d.count() % 1000) * 1000);
    };
    auto [cs, cus] = ms(options.connectTimeout);
    auto [rs, rus] = ms(options.readTimeout);
    client.set_connection_timeout(cs, cus);
    client.set_read_timeout(rs, rus);
    client.set_write_timeout(rs, rus);
    client.set_tcp_nodelay(true);
    // A fresh connection per request: calls are seconds apart, and a connection the service closed while idle
    // would fail the next request.
    client.set_keep_alive(false);
    {
      // Registering lets the destructor abort this connection. It must happen before the first job
      // is taken.
      std::lock_guard lock(mutex);
      clients.push_back(&client);
    }
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex);
        auto next = jobs.end();
        // The predicate runs with the lock held and leaves its choice in next, which stays valid
        // because the lock is kept until the job has been erased from the queue.
        wake.wait(lock, [&] {
          next = NextRunnable();
          return stopping || next != jobs.end();
        });
        // Stopping wins over waiting work: jobs still queued are dropped and neither of their
        // callbacks runs.
        if (stopping) break;
        job = std::move(*next);
        jobs.erase(next);
        // Set under the same lock that removed the job, so no other worker can pick a second
        // change in between.
        if (job.ordered) orderedInFlight = true;
      }
      Run(client, job);
      if (job.ordered) {
        {
          std::lock_guard lock(mutex);
          orderedInFlight = false;
        }
        // Workers may be asleep although changes are queued, because none was runnable while the
        // flag was set. This wakes them to look again.
        wake.notify_all();
      }
    }
    // From here the destructor no longer sees this connection, which is destroyed as the function
    // returns, after the lock is released.
    std::lock_guard lock(mutex);
    std::erase(clients, &client);
    exited.notify_all();
  }
};

BackendClient::BackendClient(std::string baseUrl, Post post, BackendClientOptions options)
    : _shared(std::make_shared<Shared>()) {
  _shared->baseUrl = std::move(baseUrl);
  _shared->post = std::move(post);
  _shared->options = std::move(options);
  // At least one worker is started, since with zero or a negative setting queued jobs would never
  // run.
  int workers = std::max(1, _shared->options.workers);
  for (int i = 0; i < workers; ++i)
    _shared->workers.emplace_back([shared = _shared.get()] { shared->Work(); });
}

// Shuts down in steps: no more posts, no more queued callbacks taking effect, then abort and join
// the workers. Requests not yet finished end without a callback.
BackendClient::~BackendClient() {
  {
    // Waits for a post already under way on a worker before closing.
    std::lock_guard lock(_shared->postMutex);
    _shared->closed = true;
  }
  _shared->alive->store(false);
  {
    std::unique_lock lock(_shared->mutex);
    _shared->stopping = true;
    _shared->wake.notify_all();
    // Aborts requests in flight instead of waiting out their timeouts. A worker may be just about to open its
    // connection, so the abort repeats until every worker has left.
    while (!_shared->clients.empty()) {
      for (httplib::Client* client : _shared->clients) client->stop();
      // wait_for releases the mutex, which the workers need in order to unregister; after 20 ms at
      // the latest the abort is repeated.
      _shared->exited.wait_for(lock, std::chrono::milliseconds(20));
    }
  }
  // Joined after the mutex is released, because each worker takes it on its way out.
  for (auto& worker : _shared->workers) worker.join();
}

bool BackendClient::IsLoggedIn() const {
  std::lock_guard lock(_shared->sessionMutex);
  // Judged by the local clock against the expiry from the login reply; the second of expiry itself
  // already counts as logged out.
  return !_shared->ticket.empty() && UnixNow() < _shared->expiresAt;
}

std::string BackendClient::PlayerId() const {
  std::lock_guard lock(_shared->sessionMutex);
  return _shared->playerId;
}

void BackendClient::Send(const char* method, std::string path, std::string body, Auth auth, Decode decode,
                         Failure onError) {
  {
    std::lock_guard lock(_shared->mutex);
    if (_shared->stopping) return;
    // Changes made with a session or admin key are ordered. GETs and calls without authentication,
    // such as the login POST, may run beside them.
    bool ordered = std::string_view(method) != "GET" && auth != Auth::None;
    _shared->jobs.push_back(
        {method, std::move(path), std::move(body), auth, std::move(decode), std::move(onError), ordered});
  }
  // One job needs one worker. If the job is not runnable yet, the worker finishing the current
  // change wakes the others.
  _shared->wake.notify_one();
}

namespace {

// Success callbacks bound to their decoded value; an empty callback decodes nothing and runs nothing.
template <typename T, typename Parse>
std::function<std::function<void()>(const json&)> Typed(BackendClient::Success<T> onSuccess, Parse parse) {
  return [onSuccess = std::move(onSuccess), parse](const json& body) -> std::function<void()> {
    // The reply is parsed even without a success callback, so an unreadable one still reaches
    // onError.
    T value = parse(body);
    if (!onSuccess) return {};
    return [onSuccess, value = std::move(value)] { onSuccess(value); };
  };
}

std::function<std::function<void()>(const json&)> Plain(BackendClient::Done onSuccess) {
  return [onSuccess = std::move(onSuccess)](const json& body) -> std::function<void()> {
    // The content is ignored, but a reply that is not an object is reported as "bad_reply".
    if (!body.is_object()) throw FieldError("", "must be an object");
    return onSuccess;
  };
}

}  // namespace

void BackendClient::Health(Done onSuccess, Failure onError) {
  Send("GET", "/healthz", "", Auth::None, Plain(std::move(onSuccess)), std::move(onError));
}

void BackendClient::LoginCustom(const std::string& customId, bool createAccount,
                                Success<LoginReply> onSuccess, Failure onError) {
  Shared* shared = _shared.get();
  // Runs on the worker and stores the session before onSuccess is posted, so calls made from that
  // callback carry the new ticket. The plain pointer holds because the workers are joined before
  // Shared is released.
  auto decode = [shared, onSuccess = std::move(onSuccess)](const json& body) -> std::function<void()> {
    LoginReply reply = LoginReply::FromJson(body);
    {
      std::lock_guard lock(shared->sessionMutex);
      shared->ticket = reply.session_ticket;
      shared->playerId = reply.player_id;
      shared->expiresAt = reply.expires_at;
    }
    if (!onSuccess) return {};
    return [onSuccess, reply] { onSuccess(reply); };
  };
  Send("POST", "/v1/login/custom", LoginRequest{customId, createAccount}.ToJson().dump(), Auth::None,
       std::move(decode), std::move(onError));
}

// As a read, this can run beside a SetDisplayName queued earlier and return the old name. Call it
// from that method's onSuccess to be sure the change was answered first.
void BackendClient::GetProfile(Success<Profile> onSuccess, Failure onError) {
  Send("GET", "/v1/profile", "", Auth::Session, Typed(std::move(onSuccess), Profile::FromJson),
       std::move(onError));
}

void BackendClient::SetDisplayName(const std::string& displayName, Done onSuccess, Failure onError) {
  Send("PUT", "/v1/profile/display-name", DisplayNameRequest{displayName}.ToJson().dump(), Auth::Session,
       Plain(std::move(onSuccess)), std::move(onError));
}

void BackendClient::GetUserData(const std::vector<std::string>& keys, Success<StringMap> onSuccess,
                                Failure onError) {
  Send("GET", "/v1/user-data?keys=" + JoinKeys(keys), "", Auth::Session,
       Typed(std::move(onSuccess), [](const json& j) { return DataMap::FromJson(j).data; }),
       std::move(onError));
}

void BackendClient::SetUserData(const StringMap& data, Done onSuccess, Failure onError) {
  Send("PUT", "/v1/user-data", DataMap{data}.ToJson().dump(), Auth::Session, Plain(std::move(onSuccess)),
       std::move(onError));
}

void BackendClient::GetInventory(Success<BalanceMap> onSuccess, Failure onError) {
  Send("GET", "/v1/inventory", "", Auth::Session,
       Typed(std::move(onSuccess), [](const json& j) { return Inventory::FromJson(j).virtual_currency; }),
       std::move(onError));
}

void BackendClient::AddCurrency(const std::string& currency, int64_t amount, Success<BalanceReply> onSuccess,
                                Failure onError) {
  Send("POST", "/v1/currency/add", json{{"currency", currency}, {"amount", amount}}.dump(), Auth::Session,
       Typed(std::move(onSuccess), BalanceReply::FromJson), std::move(onError));
}

void BackendClient::SubtractCurrency(const std::string& currency, int64_t amount,
                                     Success<BalanceReply> onSuccess, Failure onError) {
  Send("POST", "/v1/currency/subtract", json{{"currency", currency}, {"amount", amount}}.dump(),
       Auth::Session, Typed(std::move(onSuccess), BalanceReply::FromJson), std::move(onError));
}

void BackendClient::GetTitleData(const std::vector<std::string>& keys, Success<StringMap> onSuccess,
                                 Failure onError) {
  Send("GET", "/v1/title-data?keys=" + JoinKeys(keys), "", Auth::Session,
       Typed(std::move(onSuccess), [](const json& j) { return DataMap::FromJson(j).data; }),
       std::move(onError));
}

void BackendClient::GetCatalog(const std::string& version, Success<std::vector<CatalogItem>> onSuccess,
                               Failure onError) {
  Send("GET", "/v1/catalog?version=" + EncodeQueryValue(version), "", Auth::Session,
       Typed(std::move(onSuccess), [](const json& j) { return CatalogReply::FromJson(j).items; }),
       std::move(onError));
}

void BackendClient::Purchase(const PurchaseRequest& request, Success<PurchaseReply> onSuccess,
                             Failure onError) {
  Send("POST", "/v1/purchase", request.ToJson().dump(), Auth::Session,
       Typed(std::move(onSuccess), PurchaseReply::FromJson), std::move(onError));
}

void BackendClient::UpdateStatistics(const std::vector<StatisticValue>& statistics, Done onSuccess,
                                     Failure onError) {
  Send("POST", "/v1/statistics", StatisticsRequest{statistics}.ToJson().dump(), Auth::Session,
       Plain(std::move(onSuccess)), std::move(onError));
}

void BackendClient::GetLeaderboard(const std::string& name, int64_t start, int64_t max,
                                   Success<std::vector<LeaderboardEntry>> onSuccess, Failure onError) {
  // Only the name is encoded; start and max are integers, which need no escaping.
  Send("GET", fmt::format("/v1/leaderboard?name={}&start={}&max={}", EncodeQueryValue(name), start, max), "",
       Auth::Session,
       Typed(std::move(onSuccess), [](const json& j) { return LeaderboardReply::FromJson(j).entries; }),
       std::move(onError));
}

void BackendClient::AdminPutTitleData(const StringMap& data, Done onSuccess, Failure onError) {
  Send("PUT", "/v1/admin/title-data", DataMap{data}.ToJson().dump(), Auth::Admin, Plain(std::move(onSuccess)),
       std::move(onError));
}

// Admin changes share the ordered queue with session changes, so AdminPutCurrencies followed by
// AdminPutCatalog is sent in that order. A failure of the first does not hold back the second.
void BackendClient::AdminPutCatalog(const Catalog& catalog, Done onSuccess, Failure onError) {
  Send("PUT", "/v1/admin/catalog", catalog.ToJson().dump(), Auth::Admin, Plain(std::move(onSuccess)),
       std::move(onError));
}

void BackendClient::AdminPutCurrencies(const CurrencyList& currencies, Done onSuccess, Failure onError) {
  Send("PUT", "/v1/admin/currencies", currencies.ToJson().dump(), Auth::Admin, Plain(std::move(onSuccess)),
       std::move(onError));
}

std::string EncodeQueryValue(const std::string& text) {
  std::string out;
  // The unsigned type keeps bytes above 0x7F positive, so each prints as two hex digits: a space
  // becomes %20 and the two bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

}  // namespace backend
