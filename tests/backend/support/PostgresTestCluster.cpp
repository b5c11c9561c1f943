/*
 * Starts a private PostgreSQL server for the test process and hands out schemas in it. The first
 * call to Shared() finds the server programs, makes a temporary folder, starts the watchdog, runs
 * initdb and starts the server; later calls get the same cluster or the same error. The watchdog
 * starts before anything is written into the folder, so a start that fails half way is cleaned up
 * as well. SchemaUrl() then gives each caller a URL whose connections see only their own tables by
 * default.
 */
#include "tests/backend/support/PostgresTestCluster.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

extern char** environ;

namespace backend::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "arena";
constexpr const char* kDatabase = "postgres";

// The newest installed server, or $ARENA_PG_BINDIR.
std::string FindBinDir() {
  // A folder named by the variable is used as it stands; if the programs are not in it, running
  // them fails later with their output.
  if (const char* dir = std::getenv("ARENA_PG_BINDIR"); dir && *dir) return dir;
  std::string best;
  int bestVersion = -1;
  std::error_code ec;
  // With an error code passed, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    // Versions are compared as numbers, since as text 9 would sort after 15.
    const int version = std::atoi(entry.path().filename().c_str());
    if (version > bestVersion && fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) {
      best = bin.string();
      bestVersion = version;
    }
  }
  return best;
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// socket is closed again so that the server can bind the port. Returns 0 when any step fails.
uint16_t FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PostgresTestCluster* PostgresTestCluster::Shared(std::string* error) {
  static std::mutex mutex;
  static std::unique_ptr<PostgresTestCluster> cluster;
  static std::string failure;
  std::lock_guard lock(mutex);
  // A failed start is remembered and not tried again, so the remaining tests fail at once instead
  // of each waiting for a server that cannot start.
  if (!cluster && failure.empty()) {
    std::unique_ptr<PostgresTestCluster> made(new PostgresTestCluster());
    if (made->Start(&failure)) {
      cluster = std::move(made);
    } else {
      failure = "the test PostgreSQL server could not start: " + failure;
    }
  }
  if (!cluster) *error = failure;
  return cluster.get();
}

bool PostgresTestCluster::RunTool(const std::string& tool, const std::string& arguments,
                                  std::string* error) const {
  // Each run overwrites this log, so the error text holds only the output of the tool that failed.
  const std::string log = _folder + "/tool.log";
  const std::string command =
      fmt::format("{}{}/{} {} > {} 2>&1 < /dev/null", _runAs, _binDir, tool, arguments, log);
  int status = std::system(command.c_str());
  if (status == 0) return true;
  *error = fmt::format("{} failed (status {}): {}", tool, status, ReadFile(log));
  return false;
}

bool PostgresTestCluster::Start(std::string* error) {
  _binDir = FindBinDir();
  if (_binDir.empty()) {
    *error = "no PostgreSQL server under /usr/lib/postgresql (install Debian's postgresql package)";
    return false;
  }
  // mkdtemp replaces the X characters in place, which is why the pattern has to be a string of its
  // own that can be written to.
  std::string pattern = (fs::temp_directory_path() / "arena-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *error = "mkdtemp failed";
    return false;
  }
  _folder = pattern;
  if (geteuid() == 0) {
    // initdb and postgres refuse to run as root; the folder must belong to the user they run as.
    const passwd* user = getpwnam("postgres");
    if (!user) {
      *error = "running as root, and there is no 'postgres' user to run the server as";
      return false;
    }
    if (chown(_folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
      *error = "cannot hand " + _folder + " to the postgres user";
      return false;
    }
    _runAs = "runuser -u postgres -- ";
  }
  // Has to follow the choice of programs, folder and user, because the watchdog's command is built
  // from them, and to precede initdb, so that whatever fails from here on is cleaned up.
  if (!StartWatchdog(error)) return false;
  // Connections need no password because of the trust setting, and nothing is synced to disk since
  // the data is thrown away.
  if (!RunTool("initdb",
               fmt::format("-D {}/data -A trust -U {} -E UTF8 --locale=C --no-sync", _folder, kUser),
               error)) {
    return false;
  }
  // A port found free may be taken before the server binds it: try a few.
  for (int attempt = 0; attempt < 3; ++attempt) {
    _port = FreeLoopbackPort();
    // The socket file goes into the cluster's own folder, away from any other server on the
    // machine. The many connections allow for tests that open several stores with pools of their
    // own.
    std::string options =
        fmt::format("-p {} -h 127.0.0.1 -k {} -c fsync=off -c full_page_writes=off -c max_connections=300",
                    _port, _folder);
    // The -w option makes pg_ctl wait, here up to 30 seconds, until the server accepts
    // connections, so a true result means it can be used at once.
    if (RunTool("pg_ctl",
                fmt::format("-D {0}/data -l {0}/server.log -w -t 30 -o \"{1}\" start", _folder, options),
                error)) {
      return true;
    }
    *error += ReadFile(_folder + "/server.log");
  }
  return false;
}

bool PostgresTestCluster::StartWatchdog(std::string* error) {
  int fds[2];
  // Close-on-exec keeps the writing end out of the watchdog and of every tool started later. A
  // copy held by any of them would keep the pipe open after this process ends, and the watchdog
  // would wait on.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = "pipe failed";
    return false;
  }
  // The watchdog reads until this process's end of the pipe closes, which happens when it exits or dies.
  const std::string shell =
      fmt::format("read _; {0}{1}/pg_ctl -D {2}/data -m immediate -w stop >/dev/null 2>&1; rm -rf {2}",
                  _runAs, _binDir, _folder);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made as standard input does not carry the close-on-exec flag, so the shell can read
  // from it.
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Its own process group: a Ctrl-C or a test runner's kill of this process group still lets it clean up.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {"/bin/sh", "-c", shell.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    *error = "cannot start the clean-up watchdog";
    return false;
  }
  // Kept open for the life of the process: closing it is the signal that makes the watchdog stop
  // the server and delete the folder.
  _watchdogPipe = fds[1];
  return true;
}

// An immediate stop skips the orderly shutdown, which does not matter for data that is thrown
// away. The outcome is ignored.
void PostgresTestCluster::StopServer() {
  std::string ignored;
  RunTool("pg_ctl", fmt::format("-D {}/data -m immediate -w stop", _folder), &ignored);
}

std::string PostgresTestCluster::Url() const {
  return fmt::format("postgresql://{}@127.0.0.1:{}/{}", kUser, _port, kDatabase);
}

std::string PostgresTestCluster::SchemaUrl(const std::string& name, std::string* error) const {
  PGconn* conn = PQconnectdb(Url().c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  if (ok) {
    // When the schema exists already the server sends a notice, which libpq would otherwise print
    // to the test's output.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    // The name is made by the tests from letters and digits only.
    PGresult* result = PQexec(conn, fmt::format("CREATE SCHEMA IF NOT EXISTS {}", name).c_str());
    ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
  }
  // The message belongs to the connection, so it is copied before PQfinish frees it.
  if (!ok) *error = std::string("cannot create a test schema: ") + PQerrorMessage(conn);
  PQfinish(conn);
  if (!ok) return "";
  // The %3D is an encoded equals sign, so the server receives -csearch_path=name. PostgreSQL folds
  // unquoted names to lower case both here and in CREATE SCHEMA, so names with capitals still
  // match.
  return Url() + "?options=-csearch_path%3D" + name;
}

}  // namespace backend::test
