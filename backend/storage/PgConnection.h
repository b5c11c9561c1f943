#pragma once
// PgConnection: one libpq connection, used by one thread at a time. Statements are prepared once per
// connection and run with bound parameters in binary form; values never become part of the SQL text.
// Every string is sent as bytea because text columns cannot hold the NUL characters that JSON allows.

#include "backend/storage/PgResult.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace backend {

// One bound parameter: bytes (bytea), a 64-bit integer (int8), or SQL NULL.
struct PgValue {
  PgValue(const std::string& text);
  PgValue(const char* text) : PgValue(std::string(text)) {}
  PgValue(int64_t number);
  PgValue(int number) : PgValue(static_cast<int64_t>(number)) {}
  PgValue(std::nullopt_t);

  Oid type;
  std::string bytes;
  bool null = false;
};

class PgConnection {
 public:
  // Throws PgError when the server cannot be reached or refuses the login; `label` names the database in
  // messages (never the password).
  PgConnection(const std::string& url, std::string label);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs SQL text without parameters (may hold several statements).
  void Exec(const char* sql);
  PgResult Run(const char* sql, std::initializer_list<PgValue> params = {});
  PgResult Run(const char* sql, const std::vector<PgValue>& params);

  bool Broken() const { return PQstatus(_conn) != CONNECTION_OK; }
  // Whether this connection's commits wait for their WAL to reach the disk (synchronous_commit); on after
  // every connect. Changed only outside a transaction.
  bool Durable() const { return _durable; }
  void SetDurable(bool durable);
  // Connects again after the connection broke; statements are prepared afresh.
  void Reconnect();

 private:
  struct Prepared {
    std::string name;
    std::vector<Oid> types;
  };
  PgResult Execute(const char* sql, const PgValue* params, size_t count);
  [[noreturn]] void Fail(const char* what, const PGresult* result);

  std::string _url;
  std::string _label;
  PGconn* _conn = nullptr;
  bool _durable = true;
  std::unordered_map<std::string, Prepared> _prepared;
};

// Runs BEGIN on construction and ROLLBACK on destruction unless Commit() ran; the commit is as durable as the
// connection (PgConnection::SetDurable).
class PgTransaction {
 public:
  explicit PgTransaction(PgConnection& connection);
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;
  void Commit();

 private:
  PgConnection& _connection;
  bool _done = false;
};

}  // namespace backend
