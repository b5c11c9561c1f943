// Two arena-backend nodes on one PostgreSQL database behind nginx, as a deployment with a load balancer runs
// them: two players write through the balancer, one node is killed with SIGKILL in the middle of the burst,
// the players' retries are served by the other node, and every write that was acknowledged is found
// afterwards.

#include "tests/backend/support/PostgresTestCluster.h"
#include "tests/backend/support/TempDir.h"
#include "tests/support/ChildProcess.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

namespace backend::test {
namespace {

using nlohmann::json;
using test_support::ChildProcess;
using namespace std::chrono_literals;

const std::string kProgram = std::string(ARENA_BIN_DIR) + "/arena-backend";
const std::string kNginx = "/usr/sbin/nginx";

// Binding to port 0, left by the zeroed address, makes the kernel choose a free port, and
// getsockname reads it back. The socket is closed before returning so that nginx can bind the port
// itself.
uint16_t FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A node started on port 0 picks its own port and announces it, so the number is read from its
// output. Returns 0 when the line does not match, which the caller tests for.
uint16_t StartNode(ChildProcess& node) {
  std::string line = node.WaitForLine("arena-backend: listening on", 10s);
  // The match points into line, so line must stay alive and unchanged while match is read.
  std::smatch match;
  if (!std::regex_search(line, match, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"))) return 0;
  return static_cast<uint16_t>(std::stoi(match[1]));
}

// One process, no daemon, everything under `dir`: SIGKILL of the test's child ends the whole balancer.
std::string NginxConfig(const TempDir& dir, uint16_t port, uint16_t a, uint16_t b) {
  // Arguments: {0} the folder, {1} the balancer's port, {2} and {3} the nodes; doubled braces are
  // literal. One failed attempt takes a node out of rotation for 30 seconds, longer than the burst
  // lasts. Connections to the nodes are kept open only because of HTTP/1.1 with an empty
  // Connection header. By default nginx does not pass a POST that was already sent on to another
  // server, so a coin grant cut off by the kill comes back to the player as a failure.
  return fmt::format(R"(daemon off;
master_process off;
worker_processes 1;
pid {0}/nginx.pid;
error_log {0}/error.log warn;
events {{ worker_connections 512; }}
http {{
  access_log off;
  client_body_temp_path {0}/body;
  proxy_temp_path {0}/proxy;
  fastcgi_temp_path {0}/fastcgi;
  uwsgi_temp_path {0}/uwsgi;
  scgi_temp_path {0}/scgi;
  upstream backend {{
    server 127.0.0.1:{2} max_fails=1 fail_timeout=30s;
    server 127.0.0.1:{3} max_fails=1 fail_timeout=30s;
    keepalive 16;
  }}
  server {{
    listen 127.0.0.1:{1};
    location / {{
      proxy_pass http://backend;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_connect_timeout 1s;
      proxy_read_timeout 10s;
    }}
  }}
}}
)",
                     dir.Path().string(), port, a, b);
}

struct Reply {
  // Stays 0 when no HTTP response arrived at all.
  int status = 0;
  json body;
};

Reply Call(uint16_t port, const std::string& method, const std::string& path, const json& body,
           const std::string& ticket) {
  // A new client per call means a new connection, so nothing carries over from a connection broken
  // by the kill.
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(5, 0);
  httplib::Headers headers;
  if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
  // Any method other than GET and PUT is sent as POST.
  auto result = method == "GET"   ? client.Get(path, headers)
                : method == "PUT" ? client.Put(path, headers, body.dump(), "application/json")
                                  : client.Post(path, headers, body.dump(), "application/json");
  // A refused or broken connection becomes status 0, which callers treat like any other reply that
  // is not 200.
  if (!result) return {};
  // Exceptions are turned off because nginx answers a dead node with an HTML error page; that
  // gives a discarded value instead of ending the client thread.
  return {result->status, json::parse(result->body, nullptr, false)};
}

// A client as the game's: a failed write is sent again until it is acknowledged (bounded here).
struct Player {
  std::string ticket;
  int acknowledged = 0;  // the last record number the service acknowledged
  int coinsAcknowledged = 0;
  int coinRetries = 0;  // resent grants: each may have landed the first time
  int acknowledgedAfterKill = 0;
};

// Tries up to 50 times with 20 ms between tries. A failure does not tell whether the write landed
// before the connection broke, so repeating is harmless for a record that overwrites itself but
// may grant a coin twice. The caller passes retries where that matters and null where it does not.
bool SendUntilAcknowledged(uint16_t port, const std::string& method, const std::string& path,
                           const json& body, const std::string& ticket, int* retries) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Call(port, method, path, body, ticket).status == 200) return true;
    if (retries) ++*retries;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(BackendTwoNodeTest, ANodeKilledInABurstLosesNoAcknowledgedWrite) {
  ASSERT_TRUE(std::filesystem::exists(kNginx)) << "nginx is not installed (scripts/setup.sh installs it)";
  std::string error;
  PostgresTestCluster* cluster = PostgresTestCluster::Shared(&error);
  ASSERT_TRUE(cluster) << error;
  const std::string db = cluster->SchemaUrl("twonodes", &error);
  ASSERT_FALSE(db.empty()) << error;
  // Seeding runs to completion in a process of its own, so both nodes start on a database that is
  // already filled.
  ChildProcess seed(
      {kProgram, "seed", "--db", db, "--content", std::string(ARENA_BACKEND_FIXTURES) + "/title"});
  ASSERT_EQ(seed.Wait(20s), 0) << seed.Output();

  auto nodeA = std::make_unique<ChildProcess>(
      std::vector<std::string>{kProgram, "--listen", "127.0.0.1:0", "--db", db});
  ChildProcess nodeB({kProgram, "--listen", "127.0.0.1:0", "--db", db});
  const uint16_t portA = StartNode(*nodeA), portB = StartNode(nodeB);
  ASSERT_TRUE(portA && portB) << nodeA->Output() << nodeB.Output();

  TempDir dir;
  const uint16_t port = FreePort();
  std::ofstream(dir.File("nginx.conf")) << NginxConfig(dir, port, portA, portB);
  // The -e option sends even the messages written before the configuration is read to the test's
  // folder, not to the system log path.
  ChildProcess balancer(
      {kNginx, "-p", dir.Path().string(), "-e", dir.File("error.log"), "-c", dir.File("nginx.conf")});
  bool up = false;
  for (int i = 0; i < 200 && !up; ++i) {
    // Asks through the balancer, so success means that nginx is listening and reaches at least one
    // node.
    up = Call(port, "GET", "/healthz", json(), "").status == 200;
    if (!up) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(up) << balancer.Output();

  Player players[2];
  for (int p = 0; p < 2; ++p) {
    Reply login = Call(port, "POST", "/v1/login/custom",
                       {{"custom_id", fmt::format("node-player-{}", p)}, {"create_account", true}}, "");
    ASSERT_EQ(login.status, 200);
    // The ticket is used for the rest of the test whichever node issued it, which works because
    // sessions live in the shared database.
    players[p].ticket = login.body["session_ticket"];
  }

  std::atomic<bool> stop{false}, killed{false};
  std::vector<std::thread> clients;
  for (int p = 0; p < 2; ++p) {
    clients.emplace_back([&, p] {
      // Each thread writes to its own Player, and the main thread reads them after join, so the
      // counters need no locking.
      Player& player = players[p];
      // The stop flag is read between rounds, so a round under way still finishes both its writes.
      // No record number is then left sent but unacknowledged, unless the retries ran out.
      for (int n = 1; !stop; ++n) {
        if (!SendUntilAcknowledged(port, "PUT", "/v1/user-data", {{"data", {{"record", std::to_string(n)}}}},
                                   player.ticket, nullptr)) {
          return;
        }
        player.acknowledged = n;
        if (!SendUntilAcknowledged(port, "POST", "/v1/currency/add", {{"currency", "C0"}, {"amount", 1}},
                                   player.ticket, &player.coinRetries)) {
          return;
        }
        ++player.coinsAcknowledged;
        // Counted once the node is known to be dead, so these grants were acknowledged by the
        // survivor.
        if (killed) ++player.acknowledgedAfterKill;
      }
    });
  }
  std::this_thread::sleep_for(400ms);
  nodeA->Signal(SIGKILL);
  // 128 plus the signal number, 137 for SIGKILL, shows that the node died from the signal and did
  // not exit by itself.
  EXPECT_EQ(nodeA->Wait(10s), 128 + SIGKILL);
  killed = true;
  std::this_thread::sleep_for(600ms);
  stop = true;
  for (auto& t : clients) t.join();

  for (const Player& player : players) {
    EXPECT_GT(player.acknowledgedAfterKill, 0) << "the other node serves the retries and what follows";
    Reply data = Call(port, "GET", "/v1/user-data?keys=record", json(), player.ticket);
    ASSERT_EQ(data.status, 200);
    // Every round overwrites the same key, so the stored number must be the last acknowledged one:
    // after 37 rounds, "37". A lost key reads as "" and fails.
    EXPECT_EQ(data.body["data"].value("record", ""), std::to_string(player.acknowledged));
    // Asks the surviving node directly; it must know the coins granted through the killed one too.
    Reply inventory = Call(portB, "GET", "/v1/inventory", json(), player.ticket);
    int64_t coins = inventory.body["virtual_currency"]["C0"];
    // Every acknowledged coin must be there, on top of the initial 100. Each resend may have added
    // one more, and one further coin is tolerated. With 40 acknowledged and 2 retries, 140 to 143
    // passes.
    EXPECT_GE(coins, 100 + player.coinsAcknowledged);
    EXPECT_LE(coins, 100 + player.coinsAcknowledged + player.coinRetries + 1);
  }
}

}  // namespace
}  // namespace backend::test
