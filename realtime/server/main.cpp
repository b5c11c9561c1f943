// arena-realtime: the realtime room service as a program.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"
#include "realtime/server/RealtimeServer.h"

namespace {

bool ParseListen(const std::string& text, std::string* host, uint16_t* port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  const std::string portText = text.substr(colon + 1);
  if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long value = std::stoul(portText);
  if (value > 65535) return false;
  *host = text.substr(0, colon);
  *port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"arena-realtime: the realtime room service (rooms, properties, events, networked objects)"};
  std::string listen = "127.0.0.1:7351";
  std::string logFile;
  int maxCcu = realtime::RealtimeServerOptions{}.maxCcu;
  uint32_t flushMs = 0;
  app.add_option("--listen", listen, "address to listen on, HOST:PORT (port 0 picks a free one)")
      ->capture_default_str();
  app.add_option("--max-ccu", maxCcu, "most users connected at once")->capture_default_str();
  app.add_option("--log-file", logFile, "also append the log to this file");
  app.add_option("--flush-ms", flushMs,
                 "service tick in ms: what is queued for a peer leaves together once per tick (0: at once)")
      ->capture_default_str()
      ->check(CLI::Range(0, 50));
  app.set_version_flag("--version", std::string("arena-realtime ") + ARENA_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "arena-realtime: %s (see --help)\n", e.what());
    return 2;
  }

  realtime::RealtimeServerOptions options;
  if (!ParseListen(listen, &options.host, &options.port)) {
    std::fprintf(stderr, "arena-realtime: --listen wants HOST:PORT, got '%s'\n", listen.c_str());
    return 2;
  }
  if (maxCcu < 1 || maxCcu > realtime::RealtimeServer::kMaxCcuLimit) {
    std::fprintf(stderr, "arena-realtime: --max-ccu must be between 1 and %d\n",
                 realtime::RealtimeServer::kMaxCcuLimit);
    return 2;
  }
  options.maxCcu = maxCcu;
  options.flushIntervalMs = flushMs;
  engine::log::Init(engine::log::Options{logFile, true, engine::log::Level::Info});

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  realtime::RealtimeServer server(options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "arena-realtime: %s\n", error.c_str());
    return 1;
  }
  engine::log::Info("arena-realtime: listening on {}:{}", options.host, server.Port());
  int received = 0;
  sigwait(&signals, &received);
  engine::log::Info("arena-realtime: stopping on signal {}", received);
  server.Stop();
  return 0;
}
