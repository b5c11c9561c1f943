#pragma once
// PostgresTestCluster: a throwaway PostgreSQL server for the tests of one process, made with initdb in a
// temporary folder and started with pg_ctl on a free loopback port. As root, initdb and the server run as the
// `postgres` user (both refuse root). A watchdog process stops the server and removes the folder when this
// process ends, however it ends. Each test gets its own empty schema.

#include <memory>
#include <string>

namespace backend::test {

class PostgresTestCluster {
 public:
  // The process's cluster, started on first use; nullptr and `error` saying why when it cannot start.
  static PostgresTestCluster* Shared(std::string* error);

  // Creates the schema `name` when missing; the URL whose connections work inside it, or "" and `error`.
  std::string SchemaUrl(const std::string& name, std::string* error) const;
  // The URL of the cluster's database with the default search path.
  std::string Url() const;
  uint16_t Port() const { return _port; }
  // Stops the server at once (a test of an unreachable database); the watchdog still removes the folder.
  void StopServer();

 private:
  PostgresTestCluster() = default;
  bool Start(std::string* error);
  bool StartWatchdog(std::string* error);
  // Runs a PostgreSQL program, as the `postgres` user when this process is root; false with its output.
  bool RunTool(const std::string& tool, const std::string& arguments, std::string* error) const;

  std::string _folder;
  std::string _binDir;
  std::string _runAs;  // "runuser -u postgres -- " when root, else ""
  uint16_t _port = 0;
  int _watchdogPipe = -1;
};

}  // namespace backend::test
