/*
 * Creates a uniquely named folder on construction, lets tests write text or JSON files into it by
 * relative path, and deletes the whole tree on destruction.
 */
#pragma once
// TempContent: a throw-away content folder for tests, removed again at the end.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::test {

class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arena-core-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable string.
    _root = mkdtemp(pattern.data());
  }
  ~TempContent() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& Root() const { return _root; }
  void Write(const std::string& relative, const std::string& text) const {
    auto file = _root / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text can be read as soon as
    // Write returns.
    std::ofstream(file, std::ios::binary) << text;
  }
  void WriteJson(const std::string& relative, const nlohmann::json& value) const {
    Write(relative, value.dump(2));
  }

 private:
  std::filesystem::path _root;
};

}  // namespace engine::test
