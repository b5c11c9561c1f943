// arena-realtime: the realtime room service as a program.

#include <csignal>
#include <string>

#include "engine/log/Log.h"
#include "engine/log/ProgramCommandLine.h"
#include "realtime/server/RealtimeServer.h"

int main(int argc, char** argv) {
  using engine::log::ProgramCommandLine;
  ProgramCommandLine cli(
      "arena-realtime",
      "arena-realtime: the realtime room service (rooms, properties, events, networked objects)");
  CLI::App& app = cli.App();
  std::string listen = "127.0.0.1:7351";
  std::string logFile;
  int maxCcu = realtime::RealtimeServerOptions{}.maxCcu;
  uint32_t flushMs = 0;
  app.add_option("--listen", listen, "address to listen on, HOST:PORT (port 0 picks a free one)")
      ->capture_default_str()
      ->check(ProgramCommandLine::HostPort());
  app.add_option("--max-ccu", maxCcu, "most users connected at once")
      ->capture_default_str()
      ->check(CLI::Range(1, realtime::RealtimeServer::kMaxCcuLimit));
  app.add_option("--log-file", logFile, "also append the log to this file");
  app.add_option("--flush-ms", flushMs,
                 "service tick in ms: what is queued for a peer leaves together once per tick (0: at once)")
      ->capture_default_str()
      ->check(CLI::Range(0, 50));
  app.set_version_flag("--version", std::string("arena-realtime ") + ARENA_VERSION);
  if (auto exit = cli.Parse(argc, argv)) return *exit;

  realtime::RealtimeServerOptions options;
  std::string host, error;
  if (!ProgramCommandLine::SplitHostPort(listen, &host, &options.port, &error) ||
      !ProgramCommandLine::ResolveHost(host, &options.host, &error)) {
    return cli.Refuse("--listen: " + error);
  }
  options.maxCcu = maxCcu;
  options.flushIntervalMs = flushMs;
  if (auto exit = cli.StartLog(logFile)) return *exit;

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  realtime::RealtimeServer server(options);
  if (!server.Start(&error)) return cli.Fail(error);
  engine::log::Info("arena-realtime: listening on {}:{}", options.host, server.Port());
  int received = 0;
  sigwait(&signals, &received);
  engine::log::Info("arena-realtime: stopping on signal {}", received);
  server.Stop();
  return ProgramCommandLine::Done;
}
