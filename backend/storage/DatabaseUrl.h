#pragma once
// DatabaseUrl: tells a PostgreSQL connection URL from a SQLite file path, and gives the URL in a form fit
// for logs and error messages (the password replaced).

#include <string>

namespace backend {

class DatabaseUrl {
 public:
  // True for postgresql://… and postgres://…; anything else is a SQLite file path.
  static bool IsPostgres(const std::string& db);
  // The URL with the password of its user part and of a password= parameter replaced by "***".
  static std::string Redacted(const std::string& url);
};

}  // namespace backend
