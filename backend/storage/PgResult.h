#pragma once
// PgResult: one PostgreSQL result in binary format, freed on destruction; PgError is the failure a
// PostgreSQL call throws, carrying the SQLSTATE so callers can tell a conflict from a broken connection.

#include <libpq-fe.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace backend {

class PgError : public std::runtime_error {
 public:
  PgError(const std::string& what, std::string sqlState = "")
      : std::runtime_error(what), _sqlState(std::move(sqlState)) {}
  const std::string& SqlState() const { return _sqlState; }
  // A deadlock or serialization failure: running the whole transaction again may succeed.
  bool Retryable() const { return _sqlState == "40001" || _sqlState == "40P01"; }

 private:
  std::string _sqlState;
};

class PgResult {
 public:
  explicit PgResult(PGresult* result) : _result(result) {}
  ~PgResult() { PQclear(_result); }
  PgResult(PgResult&& other) noexcept : _result(other._result) { other._result = nullptr; }
  PgResult& operator=(PgResult&&) = delete;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  int Rows() const { return PQntuples(_result); }
  bool Empty() const { return Rows() == 0; }
  bool IsNull(int row, int column) const { return PQgetisnull(_result, row, column) != 0; }
  // The bytes of a bytea or text column.
  std::string Text(int row, int column) const;
  // A smallint, integer or bigint column.
  int64_t Int(int row, int column) const;
  // Rows an INSERT, UPDATE or DELETE touched.
  int64_t Affected() const;

 private:
  PGresult* _result;
};

}  // namespace backend
