/*
 * Gives each test a directory of its own under the system's temporary folder, plus whole-file read
 * and write helpers for inspecting or damaging files there.
 */
#pragma once
// TempFolder: a fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    _path = std::filesystem::temp_directory_path() / ("arena_prefs_" + std::to_string(random()));
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    // The overload taking an error code does not throw on a file system error, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

 private:
  std::filesystem::path _path;
};
