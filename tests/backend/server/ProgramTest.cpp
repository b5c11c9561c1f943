// The arena-backend program as an operator runs it: start-up line, flags, seeding, signals, and kill -9
// during a burst of writes.

#include "tests/backend/support/StorageFactory.h"
#include "tests/backend/support/TempDir.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>

namespace backend::test {
namespace {

using nlohmann::json;
using test_support::ChildProcess;
using namespace std::chrono_literals;

const std::string kProgram = std::string(ARENA_BIN_DIR) + "/arena-backend";
const std::string kFixture = std::string(ARENA_BACKEND_FIXTURES) + "/title";

// The --db value of a store named `name` kept under `dir`, in the store the suite runs on.
std::string Db(const TempDir& dir, const std::string& name) {
  std::string error;
  auto factory = ServiceStorageFactory(&error);
  EXPECT_TRUE(factory) << error;
  if (!factory) return "";
  // Tests call this again with the same name to seed, serve and restart one store, so a folder
  // that already exists must be accepted, as create_directories does.
  std::filesystem::create_directories(dir.File(name));
  std::string db = factory->location(dir.File(name), &error);
  EXPECT_FALSE(db.empty()) << error;
  return db;
}

// Starts the service on a free port; returns the port read from its first log line, or 0.
uint16_t StartAndReadPort(ChildProcess& child) {
  std::string line = child.WaitForLine("arena-backend: listening on", 10s);
  std::smatch match;
  // A line without this address and a port, an empty one included, gives 0, which callers treat as
  // a failed start.
  if (!std::regex_search(line, match, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"))) return 0;
  return static_cast<uint16_t>(std::stoi(match[1]));
}

// Sends one request on a client of its own, so threads can call it at the same time. Methods other
// than GET and PUT go out as POST, and an empty ticket sends no Authorization header. Without a
// reply, `status` becomes 0 and the result is null; a body that is not JSON gives a discarded
// value instead of an exception.
json Call(uint16_t port, const std::string& method, const std::string& path, const json& body,
          const std::string& ticket, int* status = nullptr) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5, 0);
  httplib::Headers headers;
  if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
  auto result = method == "GET"   ? client.Get(path, headers)
                : method == "PUT" ? client.Put(path, headers, body.dump(), "application/json")
                                  : client.Post(path, headers, body.dump(), "application/json");
  if (status) *status = result ? result->status : 0;
  if (!result) return json();
  return json::parse(result->body, nullptr, false);
}

TEST(BackendProgramTest, StartsServesAndStopsCleanlyOnSignals) {
  for (int signal : {SIGTERM, SIGINT}) {
    TempDir dir;
    // Port 0 lets the system pick a free port, which is why the real one has to be read back from
    // the log.
    ChildProcess child({kProgram, "--listen", "127.0.0.1:0", "--db", Db(dir, "b")});
    uint16_t port = StartAndReadPort(child);
    ASSERT_NE(port, 0) << child.Output();
    // The two offsets are equal only when the first mention of the program name in the output is
    // the listening line itself.
    EXPECT_EQ(child.Output().find("arena-backend: listening on"), child.Output().find("arena-backend"))
        << "the listening line must come first: " << child.Output();
    EXPECT_EQ(Call(port, "GET", "/healthz", json(), ""), json({{"ok", true}}));
    child.Signal(signal);
    EXPECT_EQ(child.Wait(10s), 0) << child.Output();
    EXPECT_NE(child.Output().find("arena-backend: stopped"), std::string::npos);
  }
}

TEST(BackendProgramTest, BadStartsFailWithOneClearLine) {
  TempDir dir;
  // This process stays alive for the whole test, so its port is still taken when the "cannot
  // listen" case tries to bind it.
  ChildProcess holder({kProgram, "--listen", "127.0.0.1:0", "--db", Db(dir, "held")});
  uint16_t busy = StartAndReadPort(holder);
  ASSERT_NE(busy, 0);
  // The temporary stream is closed at the end of this statement, so the file exists before any
  // case starts. As a plain file, it cannot act as the folder in "plain/log.txt".
  std::ofstream(dir.File("plain")) << "a file, so no log can be created below it";
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  // Each case has one thing wrong and is otherwise complete enough to reach that check, so the
  // expected text identifies the cause. The third, for example, has a valid --db and only a
  // malformed --listen value.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--listen", "127.0.0.1:" + std::to_string(busy), "--db", Db(dir, "b")}, "cannot listen"},
      {{"--listen", "nonsense", "--db", Db(dir, "b")}, "HOST:PORT"},
      {{"--listen", "127.0.0.1:0"}, "--db"},
      {{"--listen", "127.0.0.1:0", "--db", Db(dir, "b"), "--admin-key-file", dir.File("missing")},
       "does not exist"},
      {{"--listen", "127.0.0.1:0", "--db", dir.File("no/such/dir/b.db")}, "cannot open database"},
      {{"--listen", "127.0.0.1:0", "--db", Db(dir, "b"), "--session-hours", "-1"}, "session-hours"},
      {{"seed", "--db", Db(dir, "s"), "--content", dir.File("nothing")}, "does not exist"},
      {{"--listen", "127.0.0.1:0", "--db", Db(dir, "b"), "--log-file", dir.File("plain/log.txt")},
       "--log-file: cannot open"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess child(argv);
    EXPECT_NE(child.Wait(10s), 0) << c.expected;
    std::string output = child.Output();
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    // Exactly one newline is allowed, so usage text or a second message after the error would fail
    // the case.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  }
}

// SQLite files: a start that cannot bind its port creates no database, and a file that is not a database is
// named in the one line of the refusal.
TEST(BackendProgramTest, ABusyPortLeavesNoFileAndAForeignFileIsNamed) {
  TempDir dir;
  // Plain file paths are used here instead of Db, because the checks below look at SQLite files on
  // disk.
  ChildProcess holder({kProgram, "--listen", "127.0.0.1:0", "--db", dir.File("held.db")});
  uint16_t busy = StartAndReadPort(holder);
  ASSERT_NE(busy, 0);
  ChildProcess blocked(
      {kProgram, "--listen", "127.0.0.1:" + std::to_string(busy), "--db", dir.File("new.db")});
  EXPECT_NE(blocked.Wait(10s), 0);
  EXPECT_NE(blocked.Output().find("cannot listen"), std::string::npos) << blocked.Output();
  // SQLite can keep a write-ahead log, a shared memory file or a rollback journal beside the
  // database, so those names must be absent too.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.File(std::string("new.db") + suffix))) << suffix;
  }

  std::ofstream(dir.File("notes.txt")) << "shopping list: bread, milk, and a long enough line of text";
  ChildProcess foreign({kProgram, "--listen", "127.0.0.1:0", "--db", dir.File("notes.txt")});
  EXPECT_NE(foreign.Wait(10s), 0);
  std::string output = foreign.Output();
  EXPECT_NE(output.find(dir.File("notes.txt")), std::string::npos) << output;
  EXPECT_NE(output.find("not a database"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST(BackendProgramTest, VersionHelpAndSeed) {
  ChildProcess version({kProgram, "--version"});
  EXPECT_EQ(version.Wait(10s), 0);
  // The whole output is compared, so any extra log line printed with the version would fail.
  EXPECT_EQ(version.Output(), std::string("arena-backend ") + ARENA_VERSION + "\n");
  ChildProcess help({kProgram, "--help"});
  EXPECT_EQ(help.Wait(10s), 0);
  EXPECT_NE(help.Output().find("--session-hours"), std::string::npos);

  TempDir dir;
  for (int round = 0; round < 2; ++round) {  // seeding twice is harmless
    ChildProcess seed({kProgram, "seed", "--db", Db(dir, "b"), "--content", kFixture});
    ASSERT_EQ(seed.Wait(10s), 0) << seed.Output();
  }
  ChildProcess child({kProgram, "--listen", "127.0.0.1:0", "--db", Db(dir, "b")});
  uint16_t port = StartAndReadPort(child);
  ASSERT_NE(port, 0);
  std::string ticket = Call(port, "POST", "/v1/login/custom", {{"custom_id", "g"}, {"create_account", true}},
                            "")["session_ticket"];
  // The key asked for ends in the program's own version, so the seeded data must hold an entry
  // under that exact name.
  json data =
      Call(port, "GET", std::string("/v1/title-data?keys=dataholder") + ARENA_VERSION, json(), ticket);
  EXPECT_EQ(data["data"].size(), 1u) << data;
  // The count is still 3 after two rounds of seeding, so the second round added no duplicate
  // items.
  EXPECT_EQ(Call(port, "GET", "/v1/catalog?version=1", json(), ticket)["items"].size(), 3u);
}

TEST(BackendProgramTest, AdminKeyComesFromTheKeyFileAndTheLogGoesToTheLogFile) {
  TempDir dir;
  // The file ends in a newline but the header below does not, so the 200 shows that the newline is
  // not taken as part of the key.
  std::ofstream(dir.File("key")) << "file-key\n";
  ChildProcess child({kProgram, "--listen", "127.0.0.1:0", "--db", Db(dir, "b"), "--admin-key-file",
                      dir.File("key"), "--log-file", dir.File("log.txt")});
  uint16_t port = StartAndReadPort(child);
  ASSERT_NE(port, 0) << child.Output();
  httplib::Client client("127.0.0.1", port);
  auto ok = client.Put("/v1/admin/title-data", {{"Authorization", "Admin file-key"}}, R"({"data":{"a":"b"}})",
                       "application/json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // The right key with one character added must be refused, so matching only its beginning is not
  // enough.
  auto bad = client.Put("/v1/admin/title-data", {{"Authorization", "Admin file-keyX"}},
                        R"({"data":{"a":"b"}})", "application/json");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 403);
  // The service is still running at this point, so the line must have reached the file without
  // waiting for the program to exit.
  std::ifstream log(dir.File("log.txt"));
  std::string first;
  std::getline(log, first);
  EXPECT_NE(first.find("arena-backend: listening on 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << first;
}

// Writers record what the service acknowledged; after kill -9 and a restart every acknowledged write is
// there.
TEST(BackendProgramTest, AcknowledgedWritesSurviveKillMinusNine) {
  TempDir dir;
  ChildProcess seed({kProgram, "seed", "--db", Db(dir, "b"), "--content", kFixture});
  ASSERT_EQ(seed.Wait(10s), 0) << seed.Output();
  // Held by pointer so that the same variable can take the restarted process after the kill.
  auto child = std::make_unique<ChildProcess>(
      std::vector<std::string>{kProgram, "--listen", "127.0.0.1:0", "--db", Db(dir, "b")});
  uint16_t port = StartAndReadPort(*child);
  ASSERT_NE(port, 0);
  std::string ticket = Call(port, "POST", "/v1/login/custom",
                            {{"custom_id", "durable"}, {"create_account", true}}, "")["session_ticket"];

  constexpr int kWriters = 4;
  std::atomic<bool> stop{false};
  // Each writer changes only its own element and the test reads them after the joins, so plain
  // ints suffice.
  std::vector<int> acknowledged(kWriters, 0);
  std::atomic<int> coinsAcknowledged{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      // Each writer keeps overwriting one key with 1, 2, 3 and so on, so the stored number tells
      // how many of its writes landed.
      for (int n = 1; !stop; ++n) {
        int status = 0;
        Call(port, "PUT", "/v1/user-data", {{"data", {{"k" + std::to_string(w), std::to_string(n)}}}}, ticket,
             &status);
        // Any failure ends the writer, including status 0 when the killed service drops the
        // connection. The count is raised only after a 200, so it never runs ahead of what was
        // acknowledged.
        if (status != 200) return;
        acknowledged[w] = n;
      }
    });
  }
  writers.emplace_back([&] {
    while (!stop) {
      int status = 0;
      Call(port, "POST", "/v1/currency/add", {{"currency", "C0"}, {"amount", 1}}, ticket, &status);
      if (status != 200) return;
      ++coinsAcknowledged;
    }
  });
  // Gives the writers time to get replies; the check for at least one acknowledged write per
  // writer depends on it.
  std::this_thread::sleep_for(400ms);
  child->Signal(SIGKILL);
  // SIGKILL is 9, so the expected code is 137; it confirms that the process was killed and did not
  // shut down in an orderly way.
  EXPECT_EQ(child->Wait(10s), 128 + SIGKILL);
  stop = true;
  // The joins must come before the counts are read, since a writer may still be handling its last
  // reply.
  for (auto& t : writers) t.join();

  child = std::make_unique<ChildProcess>(
      std::vector<std::string>{kProgram, "--listen", "127.0.0.1:0", "--db", Db(dir, "b")});
  port = StartAndReadPort(*child);
  ASSERT_NE(port, 0) << child->Output();
  // The ticket was issued before the kill, so reading with it also requires the session to have
  // survived the restart.
  json data = Call(port, "GET", "/v1/user-data?keys=k0,k1,k2,k3", json(), ticket)["data"];
  for (int w = 0; w < kWriters; ++w) {
    // A writer with nothing acknowledged would make the comparison below prove nothing.
    ASSERT_GT(acknowledged[w], 0);
    int stored = std::stoi(data.value("k" + std::to_string(w), "0"));
    // The write in flight at the kill may or may not have landed; nothing acknowledged may be missing.
    EXPECT_GE(stored, acknowledged[w]) << "writer " << w;
    // A writer sends its next value only after the previous reply, so at most one write is
    // unacknowledged: with 40 acknowledged, 40 or 41 may be stored.
    EXPECT_LE(stored, acknowledged[w] + 1) << "writer " << w;
  }
  int64_t coins = Call(port, "GET", "/v1/inventory", json(), ticket)["virtual_currency"]["C0"];
  // C0 starts at 100 and one thread adds 1 at a time, so 30 acknowledged adds must leave 130, or
  // 131 if the last one landed without a reply.
  EXPECT_GE(coins, 100 + coinsAcknowledged.load());
  EXPECT_LE(coins, 100 + coinsAcknowledged.load() + 1);
}

}  // namespace
}  // namespace backend::test
