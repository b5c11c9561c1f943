#pragma once
// TempDir: a fresh directory under the system temp folder, removed with everything in it on destruction.

#include <filesystem>
#include <string>

namespace backend::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::string File(const std::string& name) const { return (_path / name).string(); }

 private:
  std::filesystem::path _path;
};

}  // namespace backend::test
