// arena-backend: the backend service program, and its "seed" subcommand that loads title content into a
// database.

#include "backend/server/BackendServer.h"
#include "backend/storage/ContentSeed.h"
#include "engine/log/Log.h"
#include "engine/log/ProgramCommandLine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using engine::log::ProgramCommandLine;

// The initial values double as the defaults of the options bound to them in main. The seed
// subcommand has its own database field, so its --db and the service's --db do not overwrite each
// other.
struct Flags {
  std::string listen = "127.0.0.1:7350";
  std::string db;
  std::string adminKeyFile;
  std::string logFile;
  double sessionHours = 24;
  int threads = 64;
  int dbConnections = 16;
  std::string synchronous = "normal";
  std::string seedDb;
  std::string seedContent;
};

// Fills the key only on success. Line ends and spaces are stripped from the end alone, so a key
// saved by an editor with a final newline still matches; leading spaces stay part of it.
bool ReadAdminKey(const std::string& path, std::string* key, std::string* error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    *error = path + " does not exist";
    return false;
  }
  // On Linux a folder can be opened for reading, so the stream check below would not reliably
  // catch it.
  if (std::filesystem::is_directory(status)) {
    *error = path + " is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // An empty key means that the admin routes are off, so a blank file is reported instead of
  // silently disabling them.
  if (text.empty()) {
    *error = path + " is empty";
    return false;
  }
  *key = text;
  return true;
}

// Works on the store directly: no server is started and no port is bound.
int Seed(const ProgramCommandLine& cli, const Flags& flags) {
  std::string error;
  if (!backend::SeedFromContent(flags.seedDb, flags.seedContent, ARENA_VERSION, &error))
    return cli.Fail(error);
  std::printf("arena-backend: seeded %s from %s\n", flags.seedDb.c_str(), flags.seedContent.c_str());
  return 0;
}

// Settings are checked before the log starts, and signals are blocked before the server creates
// threads. After that the main thread only waits for a signal and then shuts down.
int Serve(ProgramCommandLine& cli, const Flags& flags) {
  if (flags.db.empty()) return cli.Refuse("--db PATH|URL is required");
  backend::BackendServerOptions options;
  std::string error;
  if (!ProgramCommandLine::SplitHostPort(flags.listen, &options.host, &options.port, &error)) {
    return cli.Refuse("--listen: " + error);
  }
  // The file takes precedence over the environment variable, and an unusable file ends the program
  // instead of falling back to the variable.
  if (!flags.adminKeyFile.empty()) {
    if (!ReadAdminKey(flags.adminKeyFile, &options.adminKey, &error))
      return cli.Refuse("--admin-key-file: " + error);
  } else if (const char* env = std::getenv("ARENA_ADMIN_KEY")) {
    options.adminKey = env;
  }
  options.dbPath = flags.db;
  options.sessionHours = flags.sessionHours;
  options.threads = flags.threads;
  options.dbConnections = flags.dbConnections;
  options.fullSync = flags.synchronous == "full";
  if (auto exit = cli.StartLog(flags.logFile)) return *exit;

  // Every thread started from here on inherits the blocked signals; only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Without blocking, the default action of SIGINT or SIGTERM would end the process before Stop
  // could run.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // The server gets its own copy of the options, so host and adminKey can still be read below.
  backend::BackendServer server(options);
  if (!server.Start(&error)) return cli.Fail(error);
  // The port comes from the server, because with a requested port of 0 the real one is known only
  // after binding.
  engine::log::Info("arena-backend: listening on {}:{}", options.host, server.Port());
  if (options.adminKey.empty()) {
    engine::log::Warning("arena-backend: no admin key configured; the admin routes answer 403");
  }
  int received = 0;
  sigwait(&signals, &received);
  engine::log::Info("arena-backend: stopping on signal {}", received);
  // The destructor would stop it too, but the explicit call makes the last log line appear only
  // after the serving thread has been joined.
  server.Stop();
  engine::log::Info("arena-backend: stopped");
  return ProgramCommandLine::Done;
}

}  // namespace

// Binds the options to the flags, parses, then seeds if the subcommand was given and serves
// otherwise.
int main(int argc, char** argv) {
  Flags flags;
  ProgramCommandLine cli(
      "arena-backend",
      "arena-backend: accounts, records, currencies, catalogue and leaderboards over HTTP+JSON");
  CLI::App& app = cli.App();
  app.set_version_flag("--version", std::string("arena-backend ") + ARENA_VERSION);
  app.add_option("--listen", flags.listen, "HOST:PORT to serve on; port 0 picks a free one")
      ->capture_default_str()
      ->check(ProgramCommandLine::HostPort());
  // Not marked as required, since the seed subcommand runs without it; Serve checks for it
  // instead.
  app.add_option("--db", flags.db,
                 "SQLite database file (created on first start), or postgresql://user@host:port/database");
  app.add_option("--db-connections", flags.dbConnections,
                 "PostgreSQL connections shared by the request threads")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  app.add_option(
      "--admin-key-file", flags.adminKeyFile,
      "file holding the admin key (else $ARENA_ADMIN_KEY; without one the admin routes answer 403)");
  app.add_option("--session-hours", flags.sessionHours, "session ticket lifetime in hours")
      ->check(ProgramCommandLine::Positive())
      ->capture_default_str();
  // The lower bound equals the minimum of two threads that BackendServer::Start enforces.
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
  seed->add_option("--db", flags.seedDb, "SQLite database file or postgresql:// URL")->required();
  seed->add_option("--content", flags.seedContent, "content folder, e.g. content/title")->required();
  // A value here is an exit code, and the program ends with it before seeding or serving.
  if (auto exit = cli.Parse(argc, argv)) return *exit;
  return seed->parsed() ? Seed(cli, flags) : Serve(cli, flags);
}
