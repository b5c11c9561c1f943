/*
 * Makes a uniquely named directory with mkdtemp, which fills in the X's of the pattern in place,
 * and ignores errors when deleting it.
 */
#include "tests/backend/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace backend::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "arena-backend-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  _path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

}  // namespace backend::test
