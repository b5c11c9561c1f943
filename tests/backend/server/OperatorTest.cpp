// What an operator and a load balancer rely on: /healthz answers while the process lives, /readyz only while
// the database answers; the port is bound before the database is touched; and the served OpenAPI document
// describes exactly the routes of the route table.

#include "backend/server/BackendRoutes.h"
#include "tests/backend/support/StorageFactory.h"
#include "tests/backend/support/TestService.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace backend::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string PgScalar(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  PGresult* result = PQexec(conn, sql.c_str());
  EXPECT_TRUE(PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK)
      << PQerrorMessage(conn);
  std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
  PQclear(result);
  PQfinish(conn);
  return value;
}

// Takes the store `db` away from under the running service (the file moved, the schema renamed), or puts it
// back.
void MoveStore(const std::string& db, bool away) {
  if (db.rfind("postgresql://", 0) != 0) {
    away ? fs::rename(db, db + ".moved") : fs::rename(db + ".moved", db);
    return;
  }
  // The schema names are the tests' own (letters and digits), so they can be spelt into the statement.
  const std::string schema = db.substr(db.rfind("%3D") + 3);
  const std::string admin = db.substr(0, db.find('?'));
  if (away) {
    PgScalar(admin, "ALTER SCHEMA " + schema + " RENAME TO " + schema + "_moved");
  } else {
    PgScalar(admin, "ALTER SCHEMA " + schema + "_moved RENAME TO " + schema);
  }
}

TEST(BackendOperatorTest, ReadinessFollowsTheDatabaseWhileHealthFollowsTheProcess) {
  TestService service;
  std::string error;
  auto factory = ServiceStorageFactory(&error);
  ASSERT_TRUE(factory) << error;
  const std::string db = factory->location(service.Folder(), &error);
  ASSERT_FALSE(db.empty()) << error;
  EXPECT_EQ(service.Call("GET", "/healthz").body, json({{"ok", true}}));
  EXPECT_EQ(service.Call("GET", "/readyz").body, json({{"ready", true}}));

  MoveStore(db, true);
  HttpReply down = service.Call("GET", "/readyz");
  EXPECT_EQ(down.status, 503) << down.raw;
  EXPECT_EQ(down.Code(), "not_ready");
  EXPECT_EQ(down.raw.find(service.Folder()), std::string::npos) << "the open probe names no path";
  EXPECT_EQ(service.Call("GET", "/healthz").status, 200);

  MoveStore(db, false);
  EXPECT_EQ(service.Call("GET", "/readyz").status, 200);
}

// The served document against the route table: the same methods and paths, no more and no fewer.
TEST(BackendOperatorTest, TheOpenApiDocumentDescribesEveryRouteAndNoOther) {
  TestService service;
  HttpReply reply = service.Call("GET", "/v1/openapi.json");
  ASSERT_EQ(reply.status, 200);
  const json& document = reply.body;
  EXPECT_EQ(document.value("openapi", "").substr(0, 2), "3.");
  std::ifstream file(std::string(ARENA_SOURCE_ROOT) + "/backend/api/openapi.json");
  EXPECT_EQ(document, json::parse(file)) << "the service serves the document of the source tree";

  std::set<std::pair<std::string, std::string>> routed, described;
  for (const Endpoint& e : BackendRoutes::Endpoints()) routed.insert({e.method, e.path});
  for (const auto& [path, operations] : document.at("paths").items()) {
    for (const auto& [method, operation] : operations.items()) {
      std::string upper = method;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      described.insert({upper, path});
      EXPECT_TRUE(operation.contains("responses")) << method << " " << path;
    }
  }
  EXPECT_EQ(described, routed);
}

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

// A store that cannot open gives its port back: the next start on that port works.
TEST(BackendOperatorTest, AFailedStoreReleasesThePort) {
  BackendServerOptions options;
  options.port = FreePort();
  options.openStorage = [](std::string* error) -> std::unique_ptr<IStorage> {
    *error = "no store today";
    return nullptr;
  };
  std::string error;
  BackendServer failing(options);
  EXPECT_FALSE(failing.Start(&error));
  EXPECT_EQ(error, "no store today");

  TempDir dir;
  options.openStorage = nullptr;
  options.dbPath = dir.File("b.db");
  BackendServer working(options);
  EXPECT_TRUE(working.Start(&error)) << error;
}

}  // namespace
}  // namespace backend::test
