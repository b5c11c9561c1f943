/*
 * Classifies a database string by its scheme prefix, and masks passwords by plain text search on a
 * copy, without parsing or decoding the URL.
 */
#include "backend/storage/DatabaseUrl.h"

namespace backend {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

bool DatabaseUrl::IsPostgres(const std::string& db) {
  return StartsWith(db, "postgresql://") || StartsWith(db, "postgres://");
}

std::string DatabaseUrl::Redacted(const std::string& url) {
  std::string out = url;
  const size_t schemeEnd = out.find("://");
  if (schemeEnd != std::string::npos) {
    const size_t authorityBegin = schemeEnd + 3;
    const size_t authorityEnd = out.find_first_of("/?", authorityBegin);
    // The last '@' of the authority ends the user part: a password may itself hold '@'.
    const size_t at = out.rfind('@', authorityEnd == std::string::npos ? out.size() : authorityEnd);
    if (at != std::string::npos && at >= authorityBegin) {
      const size_t colon = out.find(':', authorityBegin);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  for (size_t pos = out.find("password="); pos != std::string::npos; pos = out.find("password=", pos + 1)) {
    // Only a whole parameter name counts, so a name that merely ends in "password" keeps its
    // value.
    if (pos > 0 && out[pos - 1] != '?' && out[pos - 1] != '&' && out[pos - 1] != ' ') continue;
    const size_t valueBegin = pos + 9;
    const size_t valueEnd = out.find_first_of("& ", valueBegin);
    out.replace(valueBegin, (valueEnd == std::string::npos ? out.size() : valueEnd) - valueBegin, "***");
  }
  return out;
}

}  // namespace backend
