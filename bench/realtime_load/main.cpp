// realtime_load: R rooms of P simulated players sending state passes and events, against our room server
// (in-process or external) or against a bare ENet relay, printing throughput, bandwidth and relay latency.

#include <enet/enet.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "bench/realtime_load/BareRelay.h"
#include "bench/realtime_load/LoadClient.h"
#include "engine/log/Log.h"
#include "realtime/protocol/EnetRuntime.h"
#include "realtime/server/RealtimeServer.h"

using namespace realtime;
using namespace realtime::load;

namespace {

double Percentile(std::vector<uint32_t>& v, double p) {
  if (v.empty()) return 0;
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
  return v[at] / 1000.0;
}

void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

void Worker(std::vector<LoadClient*> clients, const std::atomic<bool>* stop,
            const std::atomic<bool>* measuring, LoadStats* stats) {
  pthread_setname_np(pthread_self(), "load-worker");
  std::vector<pollfd> fds;
  for (LoadClient* c : clients) fds.push_back(pollfd{c->Socket(), POLLIN, 0});
  // Only clients with input or something due are serviced, plus everyone every 10 ms for ENet's own timers.
  auto nextFullPass = Clock::now();
  while (!*stop) {
    poll(fds.data(), fds.size(), 1);
    const auto now = Clock::now();
    const bool measure = *measuring;
    const bool full = now >= nextFullPass;
    if (full) nextFullPass = now + std::chrono::milliseconds(10);
    for (size_t i = 0; i < clients.size(); ++i) {
      if (full || (fds[i].revents & POLLIN) || clients[i]->NextDue(now) <= now)
        clients[i]->Service(now, measure, stats);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"realtime_load: simulated rooms of players against the realtime service or a bare ENet relay"};
  int rooms = 125, players = 8, threads = 8;
  double rate = 20, events = 1, seconds = 10, warmupLimit = 30;
  std::string external;
  bool bare = false;
  int32_t tickRate = RealtimeServerOptions{}.tickRate;
  app.add_option("--rooms", rooms, "rooms")->capture_default_str();
  app.add_option("--players", players, "players per room")->capture_default_str();
  app.add_option("--rate", rate, "state passes per second per player")->capture_default_str();
  app.add_option("--events", events, "events per second per player (to the others)")->capture_default_str();
  app.add_option("--seconds", seconds, "measured seconds")->capture_default_str();
  app.add_option("--threads", threads, "client worker threads")->capture_default_str();
  app.add_option("--server", external, "HOST:PORT of a running arena-realtime (default: one in-process)");
  app.add_flag("--bare", bare, "drive a bare in-process ENet relay instead (the transport's own limit)");
  app.add_option("--tick-rate", tickRate, "in-process server: service ticks per second of a room")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  if (rooms < 1 || players < 2 || rate <= 0 || seconds <= 0 || threads < 1) {
    std::fprintf(stderr, "realtime_load: rooms >= 1, players >= 2, rate > 0, seconds > 0, threads >= 1\n");
    return 2;
  }
  RaiseFileLimit();
  engine::log::Init(engine::log::Options{"", true, engine::log::Level::Warning});
  EnetRuntime::Ensure();
  const int total = rooms * players;

  std::unique_ptr<RealtimeServer> server;
  BareRelay relay;
  ENetAddress address{};
  std::string target;
  std::string error;
  if (bare) {
    if (!relay.Start(0, static_cast<size_t>(std::min(total + 16, 4095)), &error)) {
      std::fprintf(stderr, "realtime_load: %s\n", error.c_str());
      return 1;
    }
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = relay.Port();
    target = "bare ENet relay (in-process)";
  } else if (!external.empty()) {
    const size_t colon = external.rfind(':');
    if (colon == std::string::npos ||
        enet_address_set_host(&address, external.substr(0, colon).c_str()) != 0) {
      std::fprintf(stderr, "realtime_load: --server wants HOST:PORT\n");
      return 2;
    }
    address.port = static_cast<uint16_t>(std::stoi(external.substr(colon + 1)));
    target = "arena-realtime at " + external;
  } else {
    RealtimeServerOptions options;
    options.maxCcu = std::min(total + 16, RealtimeServer::kMaxCcuLimit);
    options.tickRate = tickRate;
    server = std::make_unique<RealtimeServer>(options);
    if (!server->Start(&error)) {
      std::fprintf(stderr, "realtime_load: %s\n", error.c_str());
      return 1;
    }
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server->Port();
    target = "arena-realtime (in-process)";
  }

  std::vector<std::atomic<bool>> roomReady(static_cast<size_t>(rooms));
  LoadSettings settings{bare, players, rate, events, Clock::now(), &roomReady};
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int i = 0; i < total; ++i) {
    clients.push_back(std::make_unique<LoadClient>(i, i / players, i % players == 0, &settings));
    if (!clients.back()->Start(address)) {
      std::fprintf(stderr, "realtime_load: could not create client %d\n", i);
      return 1;
    }
  }
  std::atomic<bool> stop{false}, measuring{false};
  std::vector<LoadStats> stats(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    std::vector<LoadClient*> slice;
    for (int i = t; i < total; i += threads) slice.push_back(clients[static_cast<size_t>(i)].get());
    workers.emplace_back(Worker, slice, &stop, &measuring, &stats[static_cast<size_t>(t)]);
  }

  // Warm up until everyone is in a room (or the limit passes), then one more second to settle.
  const auto warmEnd =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmupLimit));
  auto readyCount = [&] {
    int n = 0;
    for (auto& c : clients) n += c->Ready() ? 1 : 0;
    return n;
  };
  while (readyCount() < total && Clock::now() < warmEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto connectedAt = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int connected = readyCount();

  const RealtimeServerStats before = server ? server->Stats() : RealtimeServerStats{};
  const uint64_t relayBefore = relay.Relayed();
  const double relayCpuBefore = relay.CpuSeconds();
  measuring = true;
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  measuring = false;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a server's stats are published every 100 ms
  const RealtimeServerStats after = server ? server->Stats() : RealtimeServerStats{};
  const uint64_t relayAfter = relay.Relayed();
  const double relayCpuAfter = relay.CpuSeconds();
  stop = true;
  for (auto& w : workers) w.join();

  LoadStats sum;
  for (auto& s : stats) {
    sum.messagesReceived += s.messagesReceived;
    sum.statesReceived += s.statesReceived;
    sum.eventsReceived += s.eventsReceived;
    sum.bytesReceived += s.bytesReceived;
    sum.bytesSent += s.bytesSent;
    sum.statesSent += s.statesSent;
    sum.eventsSent += s.eventsSent;
    sum.stateLatencyUs.insert(sum.stateLatencyUs.end(), s.stateLatencyUs.begin(), s.stateLatencyUs.end());
    sum.eventLatencyUs.insert(sum.eventLatencyUs.end(), s.eventLatencyUs.begin(), s.eventLatencyUs.end());
  }
  const double expectedStates = static_cast<double>(sum.statesSent) * (players - 1);
  const double expectedEvents = static_cast<double>(sum.eventsSent) * (players - 1);
  const double perClient = std::max(connected, 1) * elapsed;
  std::printf("target: %s\n", target.c_str());
  std::printf("load: %d rooms x %d players, %.0f states/s and %.1f events/s each, %.1f s measured\n", rooms,
              players, rate, events, elapsed);
  std::printf("connected clients: %d/%d (all in %.1f s)\n", connected, total,
              std::chrono::duration<double>(connectedAt - settings.epoch).count());
  std::printf("messages relayed/s (received by clients): %.0f (states %.0f, events %.0f)\n",
              sum.messagesReceived / elapsed, sum.statesReceived / elapsed, sum.eventsReceived / elapsed);
  std::printf("delivered: states %.1f%%, events %.1f%% of those sent times %d receivers\n",
              expectedStates > 0 ? 100.0 * sum.statesReceived / expectedStates : 0.0,
              expectedEvents > 0 ? 100.0 * sum.eventsReceived / expectedEvents : 0.0, players - 1);
  std::printf("bytes per client per second: in %.0f, out %.0f (message payload, without UDP/ENet headers)\n",
              sum.bytesReceived / perClient, sum.bytesSent / perClient);
  const double sp50 = Percentile(sum.stateLatencyUs, 0.50), sp99 = Percentile(sum.stateLatencyUs, 0.99);
  const double ep50 = Percentile(sum.eventLatencyUs, 0.50), ep99 = Percentile(sum.eventLatencyUs, 0.99);
  std::printf("relay latency: states p50 %.2f ms, p99 %.2f ms; events p50 %.2f ms, p99 %.2f ms\n", sp50, sp99,
              ep50, ep99);
  if (server) {
    const double msgs = static_cast<double>(after.messagesOut - before.messagesOut);
    const double packets = static_cast<double>(after.packetsOut - before.packetsOut);
    std::printf(
        "server: %.0f messages out/s in %.0f packets/s (%.1f messages per packet), %d users, %d rooms\n",
        msgs / elapsed, packets / elapsed, packets > 0 ? msgs / packets : 0.0, after.users, after.rooms);
  }
  double serverCpu = 0;
  if (server) serverCpu = 100.0 * (after.loopCpuSeconds - before.loopCpuSeconds) / elapsed;
  if (bare) serverCpu = 100.0 * (relayCpuAfter - relayCpuBefore) / elapsed;
  if (server || bare) std::printf("server loop thread: %.0f%% of one core\n", serverCpu);
  if (bare) std::printf("bare relay: %.0f packets relayed/s\n", (relayAfter - relayBefore) / elapsed);
  std::printf(
      "summary: %s | %dx%d @%.0f/s | connected %d/%d | relayed %.0f msg/s | states delivered %.1f%% | "
      "%.0f B/client/s in | p50 %.2f ms p99 %.2f ms | server cpu %.0f%%\n",
      bare ? "bare" : "server", rooms, players, rate, connected, total, sum.messagesReceived / elapsed,
      expectedStates > 0 ? 100.0 * sum.statesReceived / expectedStates : 0.0, sum.bytesReceived / perClient,
      sp50, sp99, serverCpu);
  if (server) server->Stop();
  relay.Stop();
  return connected == total ? 0 : 1;
}
