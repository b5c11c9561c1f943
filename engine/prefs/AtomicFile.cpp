/*
 * Replaces a file by filling a temp file in the same folder and renaming it over the target, so a
 * reader sees either the old or the new content. The order is fixed: write, flush, close, rename,
 * then flush the folder. The temp marker is shared with the cleanup that removes what an
 * interrupted write left, and unusable files can be renamed out of the way.
 */
#include "engine/prefs/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kTempMarker = ".tmp-";

// Closes a file descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  int Get() const { return _fd; }
  // Closes now so that a failing close (a late write error) is seen.
  bool Close() {
    // The descriptor is forgotten before closing, even if the close fails, so the destructor
    // cannot close a number the system may have handed out again.
    const int fd = _fd;
    _fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int _fd;
};

// Returns false in every case, so callers can fill the error and fail in one statement.
bool Report(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

// write() may take part of the data: if 4 of 10 bytes go out, the loop continues with the
// remaining 6. A signal interruption is retried.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A zero-byte write sets no errno, so one is supplied for the caller's message.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return false;
  return ::fsync(dir.Get()) == 0;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                       std::string* error) {
  // A bare file name has no parent path; "." stands for the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Report(error, "cannot create " + folder.string(), ec.value());

  // Staying in the target's folder keeps the rename within one file system, which it needs to be
  // atomic. mkostemp overwrites the six X characters in place, hence the writable, null-terminated
  // buffer.
  std::string name = path.string() + kTempMarker + "XXXXXX";
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');
  Descriptor file(::mkostemp(temp.data(), O_CLOEXEC));
  if (file.Get() < 0) return Report(error, "cannot create a temp file beside " + path.string(), errno);
  const std::string tempPath(temp.data());

  auto failWith = [&](const std::string& what) {
    // Saved first because unlink may change errno.
    const int code = errno;
    ::unlink(tempPath.c_str());
    return Report(error, what + " " + tempPath, code);
  };
  // mkostemp creates the file as 0600; fchmod applies the requested mode without the umask.
  if (::fchmod(file.Get(), mode) != 0) return failWith("cannot set the mode of");
  if (!WriteAll(file.Get(), bytes)) return failWith("cannot write");
  // Without this flush before the rename, a crash could leave the final name pointing at
  // incomplete data.
  if (::fsync(file.Get()) != 0) return failWith("cannot flush");
  if (!file.Close()) return failWith("cannot close");
  if (::rename(tempPath.c_str(), path.c_str()) != 0)
    return failWith("cannot rename over " + path.string() + ":");
  // The rename is only durable once the folder entry is on disk.
  if (!SyncFolder(folder)) return Report(error, "cannot flush folder " + folder.string(), errno);
  return true;
}

bool AtomicFile::Read(const std::filesystem::path& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Report(error, "cannot open " + path.string(), errno ? errno : ENOENT);
  std::ostringstream content;
  // An empty file sets the fail bit on content, not on in, so it reads successfully as an empty
  // string.
  content << in.rdbuf();
  if (in.bad()) return Report(error, "cannot read " + path.string(), errno ? errno : EIO);
  *bytes = std::move(content).str();
  return true;
}

// Matches by name prefix, so it must not run while a Write to the same path is in progress: that
// live temp file would match too.
void AtomicFile::RemoveStaleTemps(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string prefix = path.filename().string() + kTempMarker;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

std::filesystem::path AtomicFile::KeepAside(const std::filesystem::path& path, std::string* error) {
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path target = path.string() + ".corrupt" + (n == 0 ? "" : "." + std::to_string(n));
    std::error_code ec;
    // A name whose existence cannot be determined is skipped like a taken one.
    if (std::filesystem::exists(target, ec) || ec) continue;
    std::filesystem::rename(path, target, ec);
    if (ec) {
      if (error) *error = "cannot rename " + path.string() + ": " + ec.message();
      return {};
    }
    return target;
  }
  if (error) *error = "no free .corrupt name beside " + path.string();
  return {};
}

}  // namespace engine
