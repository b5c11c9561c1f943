// arena-backend: the backend service program, and its "seed" subcommand that loads title content into a
// database.

#include "backend/server/BackendServer.h"
#include "backend/storage/ContentSeed.h"
#include "engine/log/Log.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Flags {
  std::string listen = "127.0.0.1:7350";
  std::string db;
  std::string adminKeyFile;
  std::string logFile;
  double sessionHours = 24;
  int threads = 64;
  std::string synchronous = "normal";
  std::string seedDb;
  std::string seedContent;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "arena-backend: %s\n", message.c_str());
  return 1;
}

bool SplitListen(const std::string& text, std::string* host, uint16_t* port) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string portText = text.substr(colon + 1);
  if (portText.empty() || portText.size() > 5 ||
      portText.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  int value = std::stoi(portText);
  if (value > 65535) return false;
  *host = text.substr(0, colon);
  *port = static_cast<uint16_t>(value);
  return true;
}

bool ReadAdminKey(const std::string& path, std::string* key, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read admin key file " + path;
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) {
    *error = "admin key file " + path + " is empty";
    return false;
  }
  *key = text;
  return true;
}

int Seed(const Flags& flags) {
  std::string error;
  if (!backend::SeedFromContent(flags.seedDb, flags.seedContent, ARENA_VERSION, &error)) return Fail(error);
  std::printf("arena-backend: seeded %s from %s\n", flags.seedDb.c_str(), flags.seedContent.c_str());
  return 0;
}

int Serve(const Flags& flags) {
  if (flags.db.empty()) return Fail("--db PATH is required");
  backend::BackendServerOptions options;
  if (!SplitListen(flags.listen, &options.host, &options.port)) {
    return Fail("--listen must be HOST:PORT, got '" + flags.listen + "'");
  }
  std::string error;
  if (!flags.adminKeyFile.empty()) {
    if (!ReadAdminKey(flags.adminKeyFile, &options.adminKey, &error)) return Fail(error);
  } else if (const char* env = std::getenv("ARENA_ADMIN_KEY")) {
    options.adminKey = env;
  }
  options.dbPath = flags.db;
  options.sessionHours = flags.sessionHours;
  options.threads = flags.threads;
  options.fullSync = flags.synchronous == "full";
  try {
    engine::log::Init(engine::log::Options{flags.logFile, true, engine::log::Level::Info});
  } catch (const std::exception& e) {
    return Fail("cannot open log file " + flags.logFile + ": " + e.what());
  }

  // Every thread started from here on inherits the blocked signals; only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  backend::BackendServer server(options);
  if (!server.Start(&error)) return Fail(error);
  engine::log::Info("arena-backend: listening on {}:{}", options.host, server.Port());
  if (options.adminKey.empty()) {
    engine::log::Warning("arena-backend: no admin key configured; the admin routes answer 403");
  }
  int received = 0;
  sigwait(&signals, &received);
  engine::log::Info("arena-backend: stopping on signal {}", received);
  server.Stop();
  engine::log::Info("arena-backend: stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Flags flags;
  CLI::App app{"arena-backend: accounts, records, currencies, catalogue and leaderboards over HTTP+JSON"};
  app.set_version_flag("--version", std::string("arena-backend ") + ARENA_VERSION);
  app.add_option("--listen", flags.listen, "HOST:PORT to serve on; port 0 picks a free one")
      ->capture_default_str();
  app.add_option("--db", flags.db, "SQLite database file (created on first start)");
  app.add_option(
      "--admin-key-file", flags.adminKeyFile,
      "file holding the admin key (else $ARENA_ADMIN_KEY; without one the admin routes answer 403)");
  app.add_option("--session-hours", flags.sessionHours, "session ticket lifetime in hours")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--threads", flags.threads, "request threads (one per open connection)")
      ->check(CLI::Range(2, 4096))
      ->capture_default_str();
  app.add_option("--synchronous", flags.synchronous,
                 "normal: acknowledged writes survive a crash of the process; full: also a power loss")
      ->check(CLI::IsMember({"normal", "full"}))
      ->capture_default_str();
  app.add_option("--log-file", flags.logFile, "also append the log to this file");
  CLI::App* seed =
      app.add_subcommand("seed", "load title data, currencies and catalogue from a content folder");
  seed->add_option("--db", flags.seedDb, "SQLite database file")->required();
  seed->add_option("--content", flags.seedContent, "content folder, e.g. content/title")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "arena-backend: %s (see --help)\n", e.what());
    return 2;
  }
  return seed->parsed() ? Seed(flags) : Serve(flags);
}
