#pragma once
// AtomicFile: whole-file reads and crash-safe replacement of a file (temp file, fsync, rename, fsync dir).

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace engine {

class AtomicFile {
 public:
  // Writes `bytes` to a temp file beside `path` (created with `mode`), flushes it to disk and renames it
  // over `path`, then flushes the folder. Creates missing folders. On failure the old file is untouched,
  // the temp file is removed and `error` says what failed.
  static bool Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                    std::string* error);
  static bool Read(const std::filesystem::path& path, std::string* bytes, std::string* error);
  // Removes temp files a crash left beside `path`.
  static void RemoveStaleTemps(const std::filesystem::path& path);
  // Renames `path` to the first free "<path>.corrupt", "<path>.corrupt.1", ...; returns the new path or
  // an empty one on failure.
  static std::filesystem::path KeepAside(const std::filesystem::path& path, std::string* error);
};

}  // namespace engine
