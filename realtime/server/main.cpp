// arena-realtime: the realtime room service as a program.

#include <algorithm>
#include <csignal>
#include <string>

#include "engine/log/Log.h"
#include "engine/log/ProgramCommandLine.h"
#include "realtime/server/RealtimeServer.h"

// Runs in a fixed order: parse the options, resolve the address, start the log, block the signals,
// start the server, then wait. A failure in any step before the wait returns its exit code at
// once.
int main(int argc, char** argv) {
  using engine::log::ProgramCommandLine;
  ProgramCommandLine cli(
      "arena-realtime",
      "arena-realtime: the realtime room service (rooms, properties, events, networked objects)");
  CLI::App& app = cli.App();
  std::string listen = "127.0.0.1:7351";
  std::string logFile;
  int maxCcu = realtime::RealtimeServerOptions{}.maxCcu;
  // The option variables start from the server's own defaults, so capture_default_str shows those
  // values in the help text and an omitted option keeps them.
  realtime::RealtimeServerOptions defaults;
  int32_t tickRate = defaults.tickRate;
  int pendingPerAddress = defaults.pendingPerAddress, pendingTotal = defaults.pendingTotal;
  double writesPerSecond = defaults.writesPerSecond, writeBurst = defaults.writeBurst;
  app.add_option("--listen", listen, "address to listen on, HOST:PORT (port 0 picks a free one)")
      ->capture_default_str()
      ->check(ProgramCommandLine::HostPort());
  app.add_option("--max-ccu", maxCcu, "most users connected at once")
      ->capture_default_str()
      ->check(CLI::Range(1, realtime::RealtimeServer::kMaxCcuLimit));
  app.add_option("--log-file", logFile, "also append the log to this file");
  app.add_option("--tick-rate", tickRate,
                 "service ticks per second of a room: each player gets what is due once per tick")
      ->capture_default_str()
      ->check(CLI::Range(realtime::kMinTickRate, realtime::kMaxTickRate));
  app.add_option("--pending-per-address", pendingPerAddress,
                 "connection attempts not yet past hello from one address; more are ignored")
      ->capture_default_str()
      ->check(CLI::Range(1, 4095));
  app.add_option("--pending-total", pendingTotal, "connection attempts not yet past hello in all")
      ->capture_default_str()
      ->check(CLI::Range(1, 4095));
  app.add_option("--writes-per-second", writesPerSecond,
                 "events and property writes per peer per second; more are refused, then dropped")
      ->capture_default_str()
      ->check(CLI::Range(1.0, 100000.0));
  app.add_option("--write-burst", writeBurst, "events and property writes a peer may send at once")
      ->capture_default_str()
      ->check(CLI::Range(1.0, 100000.0));
  app.set_version_flag("--version", std::string("arena-realtime ") + ARENA_VERSION);
  // A value here means the program is to end now with that code; an empty result means carry on.
  if (auto exit = cli.Parse(argc, argv)) return *exit;

  realtime::RealtimeServerOptions options;
  std::string host, error;
  // The port goes straight into the options, while the host passes through ResolveHost first. Both
  // steps report through the same error text.
  if (!ProgramCommandLine::SplitHostPort(listen, &host, &options.port, &error) ||
      !ProgramCommandLine::ResolveHost(host, &options.host, &error)) {
    return cli.Refuse("--listen: " + error);
  }
  options.maxCcu = maxCcu;
  options.tickRate = tickRate;
  options.pendingPerAddress = pendingPerAddress;
  // The total is raised to at least the per-address limit: 100 per address with a total of 50
  // gives a total of 100.
  options.pendingTotal = std::max(pendingTotal, pendingPerAddress);
  options.writesPerSecond = writesPerSecond;
  options.writeBurst = writeBurst;
  if (auto exit = cli.StartLog(logFile)) return *exit;

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  realtime::RealtimeServer server(options);
  if (!server.Start(&error)) return cli.Fail(error);
  // The port is asked of the server because a requested port 0 is replaced by a free one at start.
  engine::log::Info("arena-realtime: listening on {}:{}", options.host, server.Port());
  int received = 0;
  // The main thread sleeps here until SIGINT or SIGTERM. Since both are blocked, they stay pending
  // instead of ending the process, and Stop gets to run.
  sigwait(&signals, &received);
  engine::log::Info("arena-realtime: stopping on signal {}", received);
  server.Stop();
  return ProgramCommandLine::Done;
}
