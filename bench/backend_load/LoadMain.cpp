// backend_load: N simulated players hammer the backend (in-process by default, or --url) with the calls a
// match makes: login, read and write the player record, add currency, buy, send a statistic, read the
// leaderboard. Prints requests/s and p50/p99 latency per route and a one-line summary. The in-process service
// runs on a temporary SQLite file, or on PostgreSQL with --db postgresql://...

#include "backend/server/BackendServer.h"

#include <fmt/format.h>
#include <httplib.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include <pthread.h>
#include <sched.h>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Failed calls are in ms as well as in errors, so errors is a share of ms.size() and not an
// addition to it.
struct Samples {
  std::vector<double> ms;
  int errors = 0;
};
using RouteSamples = std::map<std::string, Samples>;

struct Target {
  std::string host = "127.0.0.1";
  int port = 0;
};

// Splits at the last colon once the prefix is gone, so "localhost:8080" gives that host and port
// 8080. An address with no port, or with another scheme, is refused and leaves the target
// untouched.
bool ParseUrl(const std::string& url, Target* target) {
  const std::string prefix = "http://";
  if (url.rfind(prefix, 0) != 0) return false;
  std::string rest = url.substr(prefix.size());
  size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return false;
  target->host = rest.substr(0, colon);
  target->port = std::stoi(rest.substr(colon + 1));
  return true;
}

// One route alone (read, login, login-new, subtract, purchase) or the mixed match workload (mix).
std::atomic<int64_t> gNewAccounts{0};

// One simulated player with its own connection and its own login ticket. It is driven by a single
// thread and writes to a sample map no other player uses, so nothing here takes a lock.
class Player {
 public:
  Player(const Target& target, int index, std::string route)
      : _client(target.host, target.port), _index(index), _route(std::move(route)) {
    _client.set_tcp_nodelay(true);
    _client.set_keep_alive(true);
    _client.set_read_timeout(10, 0);
    // Kept as text because the PUT sends the whole record as one JSON string value; it is encoded
    // a second time inside the request body.
    _record = json{{"Nick", {{"Value", fmt::format("player{}", index)}}},
                   {"Xp", {{"Value", 0}}},
                   {"AttributesLevel", std::vector<int>(40, 3)},
                   {"SkinBlock", std::vector<bool>(60, true)},
                   {"_type", "PlayerGamestate, Game"}}
                  .dump();
  }

  void Run(const std::atomic<bool>& stop, RouteSamples& samples) {
    if (_route != "mix") return RunOne(stop, samples);
    for (int round = 0; !stop; ++round) {
      // A fresh ticket is fetched on rounds 0, 50, 100 and so on, which makes one login for every
      // 300 other calls. A failed login skips the rest of its round only.
      if (round % 50 == 0 && !Login(samples)) continue;
      Call(samples, "GET user-data", "GET", "/v1/user-data?keys=base_player_gamestate", "");
      Call(samples, "PUT user-data", "PUT", "/v1/user-data",
           json{{"data", {{"base_player_gamestate", _record}}}}.dump());
      // Each round adds 10 C0 and the purchase below spends 5, so the balance grows by 5 and the
      // purchases don't run dry in a long run.
      Call(samples, "POST currency/add", "POST", "/v1/currency/add", R"({"currency":"C0","amount":10})");
      Call(samples, "POST purchase", "POST", "/v1/purchase",
           R"({"catalog_version":"bench","item_id":"gem","currency":"C0","price":5})");
      Call(samples, "POST statistics", "POST", "/v1/statistics",
           R"({"statistics":[{"name":"kills","value":1}]})");
      Call(samples, "GET leaderboard", "GET", "/v1/leaderboard?name=kills&start=0&max=6", "");
    }
  }

  // Repeats a single call until stop is set. Every route but login-new needs a ticket first; if
  // that login fails the player ends here, and its failed sample stays in the report because the
  // clear is not reached.
  void RunOne(const std::atomic<bool>& stop, RouteSamples& samples) {
    if (_route != "login-new" && !Login(samples)) return;
    samples.clear();  // the first login is set-up, not a sample
    while (!stop) {
      if (_route == "read") {
        Call(samples, "GET user-data", "GET", "/v1/user-data?keys=base_player_gamestate", "");
      } else if (_route == "login") {
        Login(samples);
      } else if (_route == "login-new") {
        // The counter is shared by all players, so no two of them ask for the same new account,
        // and the process id keeps the ids apart from those of another bench running at the same
        // time.
        Login(samples, fmt::format("bench-new-{}-{}", ::getpid(), gNewAccounts++));
      } else if (_route == "subtract") {
        Call(samples, "POST currency/subtract", "POST", "/v1/currency/subtract",
             R"({"currency":"C0","amount":1})");
      } else {
        Call(samples, "POST purchase", "POST", "/v1/purchase",
             R"({"catalog_version":"bench","item_id":"gem","currency":"C0","price":5})");
      }
    }
  }

 private:
  // An empty customId means the player's own account, which has the same name in every run and is
  // created on first use. Success replaces the headers that all later calls send; a failure leaves
  // the previous ticket in place.
  bool Login(RouteSamples& samples, const std::string& customId = "") {
    std::string body = json{
        {"custom_id", customId.empty() ? fmt::format("bench-player-{}", _index) : customId},
        {"create_account",
         true}}.dump();
    auto reply = Call(samples, "POST login/custom", "POST", "/v1/login/custom", body);
    if (!reply) return false;
    _headers = {{"Authorization", "Bearer " + json::parse(*reply)["session_ticket"].get<std::string>()}};
    return true;
  }

  std::optional<std::string> Call(RouteSamples& samples, const std::string& route, const char* method,
                                  const std::string& path, const std::string& body) {
    auto started = Clock::now();
    // The verb is told by its letters: G is GET, a U in second place is PUT, and what remains is
    // POST.
    httplib::Result result = method[0] == 'G'   ? _client.Get(path, _headers)
                             : method[1] == 'U' ? _client.Put(path, _headers, body, "application/json")
                                                : _client.Post(path, _headers, body, "application/json");
    // The clock is read before the sample map is touched, so bookkeeping doesn't count as latency.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    Samples& s = samples[route];
    s.ms.push_back(ms);
    // No reply at all and any status but 200 both count as errors. Their times were already
    // recorded, so a call that runs into the 10 s read timeout pulls the p99 up.
    if (!result || result->status != 200) {
      ++s.errors;
      return std::nullopt;
    }
    return result->body;
  }

  httplib::Client _client;
  httplib::Headers _headers;
  int _index;
  std::string _route;
  std::string _record;
};

// Uploads what the purchase calls rely on. The currencies go first because the catalogue item
// names both of them. An initial 2000000000 C0 pays for 400 million purchases at 5 each, so even
// the purchase route alone, which never adds currency, keeps succeeding.
bool Seed(const Target& target, const std::string& adminKey) {
  httplib::Client client(target.host, target.port);
  httplib::Headers admin{{"Authorization", "Admin " + adminKey}};
  auto currencies =
      client.Put("/v1/admin/currencies", admin,
                 R"([{"code":"C0","initial":2000000000},{"code":"C1","initial":0}])", "application/json");
  auto catalog = client.Put("/v1/admin/catalog", admin,
                            R"({"version":"bench","items":[{"item_id":"gem","display_name":"Gem",
                               "prices":[{"currency":"C0","amount":5}],"bundle":[{"currency":"C1","amount":1}],
                               "custom_data":null,"consumable":true}]})",
                            "application/json");
  // A result without a response tests false, so each one is checked before its status is read.
  return currencies && currencies->status == 200 && catalog && catalog->status == 200;
}

// The same HTTP library with the service's settings, answering every route with a fixed 200-byte JSON: the
// ceiling the service's own work is measured against.
std::unique_ptr<httplib::Server> StartBare(int threads, Target* target, std::thread* thread) {
  auto server = std::make_unique<httplib::Server>();
  server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server->set_tcp_nodelay(true);
  // Allows that many requests on one connection before the server closes it, so reconnecting
  // hardly shows in the timings.
  server->set_keep_alive_max_count(100000);
  // Carries a session_ticket because Login parses one out of every successful reply, whichever
  // server answers.
  const std::string reply = json{{"session_ticket", std::string(64, 'a')},
                                 {"player_id", "ABCDEFGH"},
                                 {"newly_created", false},
                                 {"expires_at", 1900000000},
                                 {"data", {{"base_player_gamestate", std::string(40, 'x')}}}}
                                .dump();
  auto answer = [reply](const httplib::Request&, httplib::Response& res) {
    res.set_content(reply, "application/json");
  };
  server->Get(".*", answer);
  server->Post(".*", answer);
  server->Put(".*", answer);
  // Binding picks a free port before the thread starts, so the target is complete on return. The
  // thread holds a plain pointer to the server, so the caller must stop the server and join the
  // thread before letting the server go. The wait below keeps players from connecting too early.
  target->port = server->bind_to_any_port("127.0.0.1");
  *thread = std::thread([s = server.get()] { s->listen_after_bind(); });
  while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server;
}

// Pins the calling thread (and the threads it starts afterwards) to the CPUs of "2" or "2-3,5".
bool PinTo(const std::string& cpus) {
  if (cpus.empty()) return true;
  cpu_set_t set;
  CPU_ZERO(&set);
  std::stringstream list(cpus);
  std::string part;
  while (std::getline(list, part, ',')) {
    // For "2-3,5" the first part sets CPUs 2 and 3. The second has no dash, so first and last are
    // both 5.
    size_t dash = part.find('-');
    int first = std::stoi(part.substr(0, dash));
    int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
    for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
  }
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// Picks the value at index p * size, clamped to the last one: of 10 values, p50 is the sixth
// smallest and p99 the largest. nth_element avoids a full sort but reorders the caller's vector,
// so the order of arrival is lost.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t index = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(index), v.end());
  return v[index];
}

}  // namespace

int main(int argc, char** argv) {
  int players = 64;
  double seconds = 10;
  std::string url;
  std::string adminKey;
  std::string synchronous = "normal";
  std::string db;
  int dbConnections = 16;
  std::string route = "mix";
  bool bare = false;
  std::string serverCpus, clientCpus;
  CLI::App app{"backend_load: concurrent simulated players against arena-backend"};
  app.add_option("--players", players, "simulated players, one connection each")
      ->check(CLI::Range(1, 4096))
      ->capture_default_str();
  app.add_option("--seconds", seconds, "how long to run")->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--url", url, "drive a running service (http://HOST:PORT) instead of one started here");
  app.add_option("--admin-key", adminKey, "admin key of --url, to upload the bench catalogue");
  app.add_option("--synchronous", synchronous, "durability of the in-process service")
      ->check(CLI::IsMember({"normal", "full"}))
      ->capture_default_str();
  app.add_option("--db", db,
                 "store of the in-process service: a postgresql:// URL (default: a temporary SQLite file)");
  app.add_option("--db-connections", dbConnections, "PostgreSQL pool of the in-process service")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  app.add_option("--route", route, "one route alone, or the mixed match workload")
      ->check(CLI::IsMember({"mix", "read", "login", "login-new", "subtract", "purchase"}))
      ->capture_default_str();
  app.add_flag("--bare", bare, "measure a bare server of the same HTTP library instead of the service");
  app.add_option("--server-cpus", serverCpus, "CPUs of the in-process server, e.g. 2 or 2-3");
  app.add_option("--client-cpus", clientCpus, "CPUs of the simulated players");
  CLI11_PARSE(app, argc, argv);

  Target target;
  std::unique_ptr<backend::BackendServer> server;
  std::filesystem::path dbDir;
  std::unique_ptr<httplib::Server> bareServer;
  std::thread bareThread;
  // The CPU set the process started with, saved before the pin below narrows it, so that player
  // threads can go back to it.
  cpu_set_t everyCpu;
  pthread_getaffinity_np(pthread_self(), sizeof everyCpu, &everyCpu);
  // Has to come before either server starts, because threads inherit the affinity of the thread
  // that creates them.
  if (!PinTo(serverCpus)) {
    fmt::print(stderr, "backend_load: cannot pin to --server-cpus {}\n", serverCpus);
    return 2;
  }
  if (bare) {
    // A worker stays with a kept-alive connection, so there is one for each player and 8 to spare.
    // With fewer, some players would wait for others to disconnect.
    bareServer = StartBare(players + 8, &target, &bareThread);
  } else if (url.empty()) {
    dbDir = std::filesystem::temp_directory_path() / fmt::format("backend_load-{}", ::getpid());
    std::filesystem::create_directories(dbDir);
    // Replaces any --admin-key, so the fresh in-process service is always seeded below.
    adminKey = "bench-admin-key";
    backend::BackendServerOptions options;
    options.dbPath = db.empty() ? (dbDir / "bench.db").string() : db;
    options.dbConnections = dbConnections;
    options.adminKey = adminKey;
    options.threads = players + 8;
    options.fullSync = synchronous == "full";
    server = std::make_unique<backend::BackendServer>(options);
    std::string error;
    if (!server->Start(&error)) {
      fmt::print(stderr, "backend_load: {}\n", error);
      return 1;
    }
    target.port = server->Port();
  } else if (!ParseUrl(url, &target)) {
    fmt::print(stderr, "backend_load: --url must be http://HOST:PORT\n");
    return 2;
  }
  // With --url and no admin key the upload is skipped, and the running service is used with
  // whatever catalogue it has.
  if (!bare && !adminKey.empty() && !Seed(target, adminKey)) {
    fmt::print(stderr, "backend_load: could not upload the bench catalogue\n");
    return 1;
  }

  std::atomic<bool> stop{false};
  // Sized once before the threads start: each thread keeps a reference to its own element, which a
  // later resize would invalidate.
  std::vector<RouteSamples> perPlayer(static_cast<size_t>(players));
  std::vector<std::thread> threads;
  auto started = Clock::now();
  for (int i = 0; i < players; ++i) {
    threads.emplace_back([&, i] {
      // Threads inherit the server's pin; the players run on their own CPUs, or on all of them.
      if (clientCpus.empty()) {
        pthread_setaffinity_np(pthread_self(), sizeof everyCpu, &everyCpu);
      } else {
        PinTo(clientCpus);
      }
      Player player(target, i, route);
      player.Run(stop, perPlayer[static_cast<size_t>(i)]);
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  // Read after the joins, because calls in flight when stop is set still finish and are counted.
  double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

  RouteSamples merged;
  for (auto& samples : perPlayer) {
    for (auto& [route, s] : samples) {
      merged[route].ms.insert(merged[route].ms.end(), s.ms.begin(), s.ms.end());
      merged[route].errors += s.errors;
    }
  }
  fmt::print("{:<20} {:>9} {:>7} {:>10} {:>9} {:>9}\n", "route", "requests", "errors", "req/s", "p50 ms",
             "p99 ms");
  // The summary percentiles come from all raw samples together; percentiles of separate routes
  // can't be averaged into one.
  std::vector<double> all;
  int errors = 0;
  for (auto& [route, s] : merged) {
    fmt::print("{:<20} {:>9} {:>7} {:>10.0f} {:>9.2f} {:>9.2f}\n", route, s.ms.size(), s.errors,
               static_cast<double>(s.ms.size()) / elapsed, Percentile(s.ms, 0.50), Percentile(s.ms, 0.99));
    all.insert(all.end(), s.ms.begin(), s.ms.end());
    errors += s.errors;
  }
  size_t total = all.size();
  fmt::print(
      "backend_load: {} route={} players={} seconds={:.1f} requests={} rps={:.0f} p50={:.2f}ms p99={:.2f}ms "
      "errors={}\n",
      bare ? "bare" : (db.empty() ? "sqlite" : "postgresql"), route, players, elapsed, total,
      static_cast<double>(total) / elapsed, Percentile(all, 0.50), Percentile(all, 0.99), errors);
  // The service goes before its directory is removed, so the database file is no longer in use.
  // For the bare server, stop makes the listening thread return, and only then can the join
  // finish.
  server.reset();
  if (bareServer) {
    bareServer->stop();
    bareThread.join();
  }
  if (!dbDir.empty()) std::filesystem::remove_all(dbDir);
  return 0;
}
