/*
 * Wraps one libpq handle so that every failed connect, prepare or query surfaces as a PgError with
 * its SQLSTATE where there is one. Both forms of Run lead to Execute, which prepares a statement
 * the first time its SQL text is seen and reuses it afterwards. The statement cache and the
 * durability flag mirror state of the server session, so Reconnect resets both along with the
 * handle. PgTransaction brackets calls on the same connection and undoes them unless Commit
 * succeeded.
 */
#include "backend/storage/PgConnection.h"

#include <fmt/format.h>

namespace backend {
namespace {

constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;

// NOTICEs (for example "relation already exists, skipping") are expected and would only clutter stderr.
void IgnoreNotice(void*, const char*) {}

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

PgValue::PgValue(const std::string& text) : type(kByteaOid), bytes(text) {}

// Binary int8 is big-endian, so the loop fills from the last byte: 258 becomes six zero bytes,
// then 1 and 2. Going through uint64_t keeps the shifts well defined for negatives; -1 becomes
// eight 0xff bytes.
PgValue::PgValue(int64_t number) : type(kInt8Oid), bytes(8, '\0') {
  auto value = static_cast<uint64_t>(number);
  for (int i = 7; i >= 0; --i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xff);
    value >>= 8;
  }
}

// NULL carries the bytea type, so a bytea parameter can switch between a value and NULL under one
// prepared statement. In an int8 parameter it would fail the type check in Execute.
PgValue::PgValue(std::nullopt_t) : type(kByteaOid), null(true) {}

PgConnection::PgConnection(const std::string& url, std::string label) : _url(url), _label(std::move(label)) {
  Reconnect();
}

PgConnection::~PgConnection() {
  PQfinish(_conn);
}

void PgConnection::Reconnect() {
  PQfinish(_conn);
  // Prepared statements die with the server session; a kept entry would name a statement the new
  // session does not have.
  _prepared.clear();
  // A bounded wait for an unreachable server, so that a request or a readiness probe fails instead of
  // hanging; a connect_timeout in the URL still wins (expanded parameters override earlier ones).
  const char* keywords[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {"5", _url.c_str(), nullptr};
  _conn = PQconnectdbParams(keywords, values, 1);
  if (!_conn) throw PgError(fmt::format("cannot connect to {}: out of memory", _label));
  if (PQstatus(_conn) != CONNECTION_OK) {
    std::string message = Trimmed(PQerrorMessage(_conn));
    // A throwing constructor runs no destructor: the failed handle is freed here.
    PQfinish(_conn);
    // With a null handle PQstatus reports a bad connection, so Broken() stays true and a later
    // Reconnect can start over; PQfinish accepts null.
    _conn = nullptr;
    throw PgError(fmt::format("cannot connect to {}: {}", _label, message), "08001");
  }
  PQsetNoticeProcessor(_conn, IgnoreNotice, nullptr);
  // Durable unless a write says otherwise: money never depends on the server's default.
  Exec("SET synchronous_commit TO on");
  _durable = true;
}

void PgConnection::SetDurable(bool durable) {
  if (durable == _durable) return;
  Exec(durable ? "SET synchronous_commit TO on" : "SET synchronous_commit TO off");
  // Set only after the statement succeeded, so the flag does not claim a setting the server
  // refused.
  _durable = durable;
}

void PgConnection::Fail(const char* what, const PGresult* result) {
  // This points into `result`, which the caller's PgResult frees during unwinding, after PgError
  // has copied the text.
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = result ? Trimmed(PQresultErrorMessage(result)) : "";
  if (message.empty()) message = Trimmed(PQerrorMessage(_conn));
  // A broken connection has no SQLSTATE from the server; class 08 marks it as a connection failure.
  throw PgError(fmt::format("{} on {} failed: {}", what, _label, message),
                state ? state : (Broken() ? "08006" : ""));
}

void PgConnection::Exec(const char* sql) {
  PGresult* result = PQexec(_conn, sql);
  const auto status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    // Fail throws, so this owner is what frees the result on the error path. A null result also
    // lands here, because libpq reports it as a fatal error.
    PgResult owned(result);
    Fail("statement", result);
  }
  PQclear(result);
}

PgResult PgConnection::Run(const char* sql, std::initializer_list<PgValue> params) {
  return Execute(sql, params.begin(), params.size());
}

PgResult PgConnection::Run(const char* sql, const std::vector<PgValue>& params) {
  return Execute(sql, params.data(), params.size());
}

PgResult PgConnection::Execute(const char* sql, const PgValue* params, size_t count) {
  std::vector<Oid> types(count);
  for (size_t i = 0; i < count; ++i) types[i] = params[i].type;
  auto it = _prepared.find(sql);
  if (it == _prepared.end()) {
    // Names follow the cache size (s0, s1, ...). An entry is added only after a successful
    // prepare, so a failed one leaves its name free for the next attempt.
    std::string name = fmt::format("s{}", _prepared.size());
    PGresult* made = PQprepare(_conn, name.c_str(), sql, static_cast<int>(count), types.data());
    if (PQresultStatus(made) != PGRES_COMMAND_OK) {
      PgResult owned(made);
      Fail("prepare", made);
    }
    PQclear(made);
    it = _prepared.emplace(sql, Prepared{name, types}).first;
  } else if (it->second.types != types) {
    // PQexecPrepared sends no types, so without this check bytes of one type could be read by the
    // server as another.
    throw PgError(
        fmt::format("statement bound with other parameter types than it was prepared with: {}", sql));
  }
  std::vector<const char*> values(count);
  std::vector<int> lengths(count);
  std::vector<int> formats(count, 1);
  for (size_t i = 0; i < count; ++i) {
    values[i] = params[i].null ? nullptr : params[i].bytes.data();
    lengths[i] = static_cast<int>(params[i].bytes.size());
  }
  PGresult* result = PQexecPrepared(_conn, it->second.name.c_str(), static_cast<int>(count), values.data(),
                                    lengths.data(), formats.data(), 1);
  const auto status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    PgResult owned(result);
    Fail("query", result);
  }
  return PgResult(result);
}

PgTransaction::PgTransaction(PgConnection& connection) : _connection(connection) {
  _connection.Exec("BEGIN");
}

PgTransaction::~PgTransaction() {
  // A broken connection needs no ROLLBACK, since the server drops the open transaction with the
  // session. Errors are swallowed below because a destructor must not throw.
  if (_done || _connection.Broken()) return;
  try {
    _connection.Exec("ROLLBACK");
  } catch (const PgError&) {
  }
}

void PgTransaction::Commit() {
  _connection.Exec("COMMIT");
  // Reached only when COMMIT succeeded; after a failure the destructor still tries ROLLBACK.
  _done = true;
}

}  // namespace backend
