// realtime_load: R rooms of P simulated players sending state passes and events, against our room server
// (in-process or external) or against a bare ENet relay, printing one table row per target: delivery over
// the whole window, relay latency, traffic per peer each way and the service's CPU per thread.

#include <enet/enet.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

// Option values and their defaults: 125 rooms of 8 make 1000 clients. A negative serverCpu means
// no pinning, serverPid 0 means the process is not known, and an empty external selects the
// in-process server. The last two defaults are taken from the server's own options, so they follow
// any change there.
struct Config {
  int rooms = 125, players = 8, threads = 8;
  double rate = 20, events = 1, seconds = 10, warmupLimit = 30, connectRate = 2000;
  std::string external;
  int serverPid = 0;
  int serverCpu = -1;
  int32_t tickRate = RealtimeServerOptions{}.tickRate;
  uint32_t servicePauseUs = RealtimeServerOptions{}.servicePauseUs;
};

// Result of one run. The delivered values are percentages, p50, p99 and max are milliseconds, and
// the byte and datagram figures are per connected peer and second. The superseded and service call
// figures stay 0 unless the room server runs in this process.
struct Row {
  std::string target;
  int peers = 0, connected = 0, lost = 0;
  double statesDelivered = 0, eventsDelivered = 0;
  double p50 = 0, p99 = 0, max = 0;
  double bytesDown = 0, bytesUp = 0, datagramsDown = 0, datagramsUp = 0;
  std::string cpu;
  uint64_t superseded = 0;
  double serviceCallsPerSecond = 0;
  double generatorCpu = 0;  // the tool's worker threads together, % of one core
  bool serviceGone = false;
};

double Percentile(std::vector<uint32_t>& v, double p) {
  if (v.empty()) return 0;
  // For 200 samples and p 0.99 this is index 198; the minimum keeps p = 1 inside the vector.
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  // Puts just the wanted value in its sorted place, which is cheaper than a full sort but reorders
  // the caller's vector.
  std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
  return v[at] / 1000.0;
}

// Each client opens its own socket, so 1000 players need more than 1000 descriptors. The soft
// limit is lifted to the hard one, which needs no privilege; if that fails, the old limit stays in
// force.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// CPU seconds of each thread of a process whose name starts with one of `prefixes` (all when empty).
std::map<std::string, double> ThreadCpu(int pid, const std::vector<std::string>& prefixes) {
  std::map<std::string, double> out;
  const std::string dir = fmt::format("/proc/{}/task", pid);
  std::error_code ec;
  // With the error code, a process that no longer exists gives an empty map instead of an
  // exception, and RunOnce reads an empty map as gone.
  for (const auto& task : std::filesystem::directory_iterator(dir, ec)) {
    std::ifstream commFile(task.path() / "comm");
    std::string comm;
    std::getline(commFile, comm);
    bool wanted = prefixes.empty();
    for (const auto& p : prefixes) wanted = wanted || comm.rfind(p, 0) == 0;
    if (!wanted) continue;
    std::ifstream statFile(task.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The thread name stands in parentheses and may itself contain spaces or brackets, so the
    // fields are counted from the last one.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // Skipping the bracket and the space makes the first word read field 3, where the count below
    // begins.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
      if (i == 15) break;
    }
    // The thread id in the key keeps threads of the same name apart. The system's tick rate turns
    // ticks into seconds: 250 ticks at 100 per second are 2.5 s.
    out[fmt::format("{}/{}", comm, task.path().filename().string())] += ticks / sysconf(_SC_CLK_TCK);
  }
  return out;
}

// Pins the thread of this process named `name` to one CPU.
void PinThread(const std::string& name, int cpu) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream commFile(task.path() / "comm");
    std::string comm;
    std::getline(commFile, comm);
    if (comm != name) continue;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // Linux takes a thread id here, so the other threads of the process keep their CPUs.
    sched_setaffinity(std::stoi(task.path().filename().string()), sizeof set, &set);
  }
}

// Drives one slice of the clients until stop is set. No other worker services these clients or
// writes these stats, so the counters are plain integers, and RunOnce adds them up only after
// joining the threads.
void Worker(std::vector<LoadClient*> clients, const std::atomic<bool>* stop, LoadStats* stats, int avoidCpu) {
  pthread_setname_np(pthread_self(), "load-worker");
  if (avoidCpu >= 0) {
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    CPU_CLR(avoidCpu, &set);
    // If the avoided CPU is the only one allowed, the set is now empty, and the thread keeps its
    // old mask.
    if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
  }
  std::vector<pollfd> fds;
  // The loop below relies on fds[i] belonging to clients[i]. The sockets are read once, so the
  // clients must have been started before.
  for (LoadClient* c : clients) fds.push_back(pollfd{c->Socket(), POLLIN, 0});
  // Only clients with input or something due are serviced, plus everyone every 10 ms for ENet's own timers.
  auto nextFullPass = Clock::now();
  while (!*stop) {
    poll(fds.data(), fds.size(), 1);
    const auto now = Clock::now();
    const bool full = now >= nextFullPass;
    if (full) nextFullPass = now + std::chrono::milliseconds(10);
    for (size_t i = 0; i < clients.size(); ++i) {
      // NextDue returns the given time while a client is not ready, so one that is still joining
      // is serviced on every turn.
      if (full || (fds[i].revents & POLLIN) || clients[i]->NextDue(now) <= now)
        clients[i]->Service(now, true, stats);
    }
  }
}

// One load run against one target; false when it could not start.
bool RunOnce(const Config& config, bool bare, Row* row) {
  // The steps depend on their order: the service must listen before clients get its address, and
  // clients need their sockets before the workers poll them. Locals are destroyed in reverse, so
  // the clients go before the settings and the address they point to.
  const int total = config.rooms * config.players;
  std::unique_ptr<RealtimeServer> server;
  BareRelay relay;
  ENetAddress address{};
  std::string error;
  std::vector<std::string> serviceThreads;
  int servicePid = getpid();
  if (bare) {
    // Room for every client and 16 more, capped at 4095: 1000 clients give 1016.
    if (!relay.Start(0, static_cast<size_t>(std::min(total + 16, 4095)), &error)) {
      std::fprintf(stderr, "realtime_load: %s\n", error.c_str());
      return false;
    }
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = relay.Port();
    row->target = "bare ENet relay";
    serviceThreads = {"bare-relay"};
  } else if (!config.external.empty()) {
    const size_t colon = config.external.rfind(':');
    if (colon == std::string::npos ||
        enet_address_set_host(&address, config.external.substr(0, colon).c_str()) != 0) {
      std::fprintf(stderr, "realtime_load: --server wants HOST:PORT\n");
      return false;
    }
    address.port = static_cast<uint16_t>(std::stoi(config.external.substr(colon + 1)));
    row->target = "arena-realtime " + config.external;
    // With pid 0 no CPU time is read. Otherwise the name list, left empty here, selects all
    // threads of that process.
    servicePid = config.serverPid;
  } else {
    RealtimeServerOptions options;
    options.maxCcu = std::min(total + 16, RealtimeServer::kMaxCcuLimit);
    options.tickRate = config.tickRate;
    options.servicePauseUs = config.servicePauseUs;
    // Every simulated player comes from loopback: the bound per address is the bound in all.
    options.pendingPerAddress = options.pendingTotal = 1024;
    server = std::make_unique<RealtimeServer>(options);
    if (!server->Start(&error)) {
      std::fprintf(stderr, "realtime_load: %s\n", error.c_str());
      return false;
    }
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server->Port();
    row->target = fmt::format("arena-realtime, {} Hz ticks", config.tickRate);
    serviceThreads = {"rt-server"};
  }
  // PinThread reaches only threads of this process, so an external server is left alone.
  if (config.serverCpu >= 0 && servicePid == getpid()) PinThread(serviceThreads.front(), config.serverCpu);

  std::vector<std::atomic<bool>> roomReady(static_cast<size_t>(config.rooms));
  LoadSettings settings;
  settings.bare = bare;
  settings.players = config.players;
  settings.statesPerSecond = config.rate;
  settings.eventsPerSecond = config.events;
  settings.epoch = Clock::now();
  settings.roomReady = &roomReady;
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int i = 0; i < total; ++i) {
    // Clients are numbered room by room: with 8 players, client 16 leads room 2 and client 17 is
    // its second player.
    clients.push_back(
        std::make_unique<LoadClient>(i, i / config.players, i % config.players == 0, &settings));
    if (!clients.back()->Start(address)) {
      std::fprintf(stderr, "realtime_load: could not create client %d\n", i);
      return false;
    }
    // Attempts are spread, as players arrive; the service bounds attempts still in their handshake.
    clients.back()->StartAt(settings.epoch + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(i / config.connectRate)));
  }
  std::atomic<bool> stop{false};
  // One element per worker, sized before any thread starts so that the pointers handed out stay
  // valid.
  std::vector<LoadStats> stats(static_cast<size_t>(config.threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < config.threads; ++t) {
    std::vector<LoadClient*> slice;
    // Deals the clients out in turn: with 8 threads, worker 1 gets clients 1, 9, 17 and so on.
    for (int i = t; i < total; i += config.threads) slice.push_back(clients[static_cast<size_t>(i)].get());
    workers.emplace_back(Worker, slice, &stop, &stats[static_cast<size_t>(t)], config.serverCpu);
  }
  auto readyCount = [&] {
    int n = 0;
    for (auto& c : clients) n += c->Ready() ? 1 : 0;
    return n;
  };
  const auto warmEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(config.warmupLimit));
  // Ends early once everyone is ready; at the limit the run goes on with those who are. The second
  // that follows keeps the last of the joining traffic away from the window.
  while (readyCount() < total && Clock::now() < warmEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  row->peers = total;
  row->connected = readyCount();

  // The server's counters are cumulative, so the run needs a reading before and one after. Without
  // an in-process server both readings are defaults and the differences come to 0.
  const RealtimeServerStats before = server ? server->Stats() : RealtimeServerStats{};
  const auto cpuBefore =
      servicePid > 0 ? ThreadCpu(servicePid, serviceThreads) : std::map<std::string, double>{};
  const auto micros = [&](Clock::time_point t) {
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(t - settings.epoch).count());
  };
  auto generatorSeconds = [] {
    double total = 0;
    for (const auto& [thread, seconds] : ThreadCpu(getpid(), {"load-worker"})) total += seconds;
    return total;
  };
  const double generatorBefore = generatorSeconds();
  const auto start = Clock::now();
  // The end is set first, so that no worker sees a window that has started but still ends at
  // INT32_MAX. Until the start is set, nothing counts.
  settings.windowEnd = micros(start) + static_cast<int32_t>(config.seconds * 1e6);
  settings.windowStart = micros(start);
  std::this_thread::sleep_for(std::chrono::duration<double>(config.seconds));
  // The sleep may overrun, so rates are divided by the time that really passed.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // Read before the wait for late arrivals, which would otherwise add its CPU time to the
  // window's.
  const auto cpuAfter =
      servicePid > 0 ? ThreadCpu(servicePid, serviceThreads) : std::map<std::string, double>{};
  row->generatorCpu = 100.0 * (generatorSeconds() - generatorBefore) / elapsed;
  // What was sent in the window and is still on its way counts when it arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const RealtimeServerStats after = server ? server->Stats() : RealtimeServerStats{};
  stop = true;
  for (auto& w : workers) w.join();

  LoadStats sum;
  for (auto& s : stats) {
    sum.statesReceived += s.statesReceived;
    sum.eventsReceived += s.eventsReceived;
    sum.statesSent += s.statesSent;
    sum.eventsSent += s.eventsSent;
    sum.datagramsIn += s.datagramsIn;
    sum.datagramsOut += s.datagramsOut;
    sum.wireBytesIn += s.wireBytesIn;
    sum.wireBytesOut += s.wireBytesOut;
    sum.lost += s.lost;
    sum.stateLatencyUs.insert(sum.stateLatencyUs.end(), s.stateLatencyUs.begin(), s.stateLatencyUs.end());
  }
  // A pass should reach everyone in the room but its sender. With 8 players, 200 passes sent
  // should arrive 1400 times, so 1386 arrivals are 99 %.
  const double receivers = config.players - 1;
  row->statesDelivered = sum.statesSent ? 100.0 * sum.statesReceived / (sum.statesSent * receivers) : 0;
  row->eventsDelivered = sum.eventsSent ? 100.0 * sum.eventsReceived / (sum.eventsSent * receivers) : 0;
  row->p50 = Percentile(sum.stateLatencyUs, 0.50);
  row->p99 = Percentile(sum.stateLatencyUs, 0.99);
  row->max = sum.stateLatencyUs.empty()
                 ? 0
                 : *std::max_element(sum.stateLatencyUs.begin(), sum.stateLatencyUs.end()) / 1000.0;
  // Peer-seconds: 1000 peers over 10 s make 10000, so 5000000 bytes give 500 B/s. With nobody
  // connected, the 1 avoids a division by zero.
  const double perPeer = std::max(row->connected, 1) * elapsed;
  row->bytesDown = sum.wireBytesIn / perPeer;
  row->bytesUp = sum.wireBytesOut / perPeer;
  row->datagramsDown = sum.datagramsIn / perPeer;
  row->datagramsUp = sum.datagramsOut / perPeer;
  row->lost = sum.lost;
  row->superseded = after.statesSuperseded - before.statesSuperseded;
  row->serviceCallsPerSecond = static_cast<double>(after.serviceCalls - before.serviceCalls) / elapsed;
  for (const auto& [thread, seconds] : cpuAfter) {
    auto it = cpuBefore.find(thread);
    // A thread that began after the first reading counts from 0. Using 3 s of CPU in a 10 s window
    // shows as 30 %.
    const double used = seconds - (it == cpuBefore.end() ? 0 : it->second);
    row->cpu += fmt::format("{}{}: {:.0f}%", row->cpu.empty() ? "" : ", ", thread.substr(0, thread.find('/')),
                            100.0 * used / elapsed);
  }
  // Nothing was added either because a process with a known pid had no readable threads left, or
  // because no pid was given.
  if (row->cpu.empty()) row->cpu = servicePid > 0 ? "gone" : "(give --server-pid)";
  // For a service inside this process only lost connections count, as it cannot disappear on its
  // own.
  row->serviceGone = row->lost > 0 || (servicePid > 0 && servicePid != getpid() && cpuAfter.empty());
  if (server) server->Stop();
  relay.Stop();
  return true;
}

// The columns must stay in the order of the table header printed in main.
void PrintRow(const Row& r) {
  std::printf("| %s | %d/%d | %.2f %% | %.2f %% | %.1f / %.1f / %.1f | %.0f / %.0f | %.1f / %.1f | %s |\n",
              r.target.c_str(), r.connected, r.peers, r.statesDelivered, r.eventsDelivered, r.p50, r.p99,
              r.max, r.bytesDown, r.bytesUp, r.datagramsDown, r.datagramsUp, r.cpu.c_str());
}

}  // namespace

// Checks the options, runs each target in turn and prints the table once all are done. The exit
// code is 0 when all went well, 1 when a target could not start or some clients were not
// connected, 2 for option values out of range, and 3 when a service was lost. A 3 replaces an
// earlier 1 and is never lowered again.
int main(int argc, char** argv) {
  CLI::App app{"realtime_load: simulated rooms of players against the realtime service or a bare ENet relay"};
  Config config;
  bool bare = false, withBare = false;
  app.add_option("--rooms", config.rooms, "rooms")->capture_default_str();
  app.add_option("--players", config.players, "players per room")->capture_default_str();
  app.add_option("--rate", config.rate, "state passes per second per player")->capture_default_str();
  app.add_option("--events", config.events, "events per second per player (to the others)")
      ->capture_default_str();
  app.add_option("--seconds", config.seconds, "measured seconds")->capture_default_str();
  app.add_option("--threads", config.threads, "client worker threads")->capture_default_str();
  app.add_option("--connect-rate", config.connectRate, "connection attempts per second")
      ->capture_default_str();
  app.add_option("--server", config.external,
                 "HOST:PORT of a running arena-realtime (default: one in-process)");
  app.add_option("--server-pid", config.serverPid, "pid of that arena-realtime, for its CPU per thread");
  app.add_option("--server-cpu", config.serverCpu,
                 "pin the in-process service thread to this CPU and the generators to the others");
  app.add_flag("--bare", bare, "drive a bare in-process ENet relay instead (the transport's own limit)");
  app.add_flag("--with-bare", withBare, "then run the same load against the bare relay, in the same table");
  app.add_option("--tick-rate", config.tickRate, "in-process server: service ticks per second of a room")
      ->capture_default_str();
  app.add_option("--service-pause-us", config.servicePauseUs,
                 "in-process server: pause between service calls after a quiet turn")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  // Delivery is divided by players - 1, so a room needs two, and the periods are computed as 1 /
  // rate. An event rate of 0 is accepted and turns events off.
  if (config.rooms < 1 || config.players < 2 || config.rate <= 0 || config.seconds <= 0 ||
      config.threads < 1 || config.connectRate <= 0) {
    std::fprintf(
        stderr,
        "realtime_load: rooms >= 1, players >= 2, rate > 0, seconds > 0, threads >= 1, connect rate > 0\n");
    return 2;
  }
  RaiseFileLimit();
  engine::log::Init(engine::log::Options{"", true, engine::log::Level::Warning});
  EnetRuntime::Ensure();
  if (config.serverPid == 0 && config.external.empty()) config.serverPid = getpid();

  std::vector<Row> rows;
  // The configured target runs first; --with-bare adds nothing when --bare has already chosen the
  // relay.
  std::vector<bool> targets = {bare};
  if (withBare && !bare) targets.push_back(true);
  for (bool b : targets) {
    Row row;
    // A failed start ends the tool before any table is printed, even when an earlier target has
    // finished.
    if (!RunOnce(config, b, &row)) return 1;
    rows.push_back(row);
  }
  std::printf("load: %d rooms x %d players, %.0f states/s and %.1f events/s each, %.1f s measured\n",
              config.rooms, config.players, config.rate, config.events, config.seconds);
  std::printf(
      "| target | peers in room | states delivered | events delivered | state latency p50 / p99 / max ms | "
      "wire B/s per peer down / up | datagrams/s per peer down / up | service CPU per thread |\n"
      "|---|---|---|---|---|---|---|---|\n");
  int exit = 0;
  for (const Row& r : rows) {
    PrintRow(r);
    std::printf("  (%s: generator threads %.0f %% of one core", r.target.c_str(), r.generatorCpu);
    if (r.serviceCallsPerSecond > 0)
      std::printf("; %llu passes merged away by a newer one within a tick, %.0f ENet service calls/s",
                  static_cast<unsigned long long>(r.superseded), r.serviceCallsPerSecond);
    std::printf(")\n");
    if (r.serviceGone) {
      std::fprintf(stderr,
                   "realtime_load: %s went away or fell behind during the run (%d clients lost their "
                   "connection)\n",
                   r.target.c_str(), r.lost);
      exit = 3;
    } else if (r.connected != r.peers && exit == 0) {
      exit = 1;
    }
  }
  return exit;
}
