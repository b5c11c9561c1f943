/*
 * Checks that a ProtectedPrefs store survives saving and reopening, hides its content on disk, and
 * starts empty when its data or key cannot be read. SaveSample leaves a data file and a key file
 * in a TempFolder; the damage tests then alter those files and open a new ProtectedPrefs on the
 * same folder. Damage is detected while that object is constructed, so a LogCapture has to exist
 * first. The remaining tests cover saving itself: a write that fails part way, a leftover
 * temporary file and a folder that does not exist yet.
 */
#include "engine/prefs/ProtectedPrefs.h"

#include "TempFolder.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

using engine::ProtectedPrefs;
using engine::log::Level;
using engine::log::LogCapture;

namespace {

// Fills a store with one value of every type and saves it.
void SaveSample(const std::filesystem::path& folder) {
  ProtectedPrefs prefs(folder);
  prefs.SetString("guest_account_id", "6f1c2a9e-0000-4000-8000-123456789abc");
  prefs.SetInt("level", 7);
  prefs.SetFloat("volume", 0.25f);
  prefs.SetBool("tutorial_done", true);
  std::string error;
  // A failed assertion returns from this helper only; the calling test carries on with whatever is
  // on disk.
  ASSERT_TRUE(prefs.Save(&error)) << error;
}

int FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan the rest of the name.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

}  // namespace

TEST(ProtectedPrefs, RoundTripAcrossInstances) {
  TempFolder folder;
  SaveSample(folder.Path());
  ProtectedPrefs prefs(folder.Path());
  EXPECT_EQ(prefs.GetString("guest_account_id", ""), "6f1c2a9e-0000-4000-8000-123456789abc");
  EXPECT_EQ(prefs.GetInt("level", 0), 7);
  EXPECT_FLOAT_EQ(prefs.GetFloat("volume", 1.0f), 0.25f);
  EXPECT_TRUE(prefs.GetBool("tutorial_done", false));
  // A key holds one type: other getters give their default.
  EXPECT_EQ(prefs.GetInt("guest_account_id", -1), -1);
  EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");

  prefs.DeleteKey("level");
  prefs.SetInt("volume", 3);  // replaces the float
  ASSERT_TRUE(prefs.Save());
  ProtectedPrefs reread(folder.Path());
  EXPECT_FALSE(reread.HasKey("level"));
  EXPECT_EQ(reread.GetInt("volume", 0), 3);
  reread.DeleteAll();
  ASSERT_TRUE(reread.Save());
  // Deleting everything must reach the disk too, so a third instance checks the file and not the
  // memory of reread.
  EXPECT_FALSE(ProtectedPrefs(folder.Path()).HasKey("guest_account_id"));
}

TEST(ProtectedPrefs, FileHidesNamesAndValuesAndKeyIsPrivate) {
  TempFolder folder;
  SaveSample(folder.Path());
  const std::string bytes = TempFolder::ReadAll(folder.Path() / ProtectedPrefs::kFileName);
  EXPECT_EQ(bytes.find("guest_account_id"), std::string::npos);
  EXPECT_EQ(bytes.find("6f1c2a9e"), std::string::npos);
  EXPECT_EQ(bytes.find("level"), std::string::npos);

  struct stat info {};
  ASSERT_EQ(::stat((folder.Path() / ProtectedPrefs::kKeyFileName).c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);

  // A fresh nonce each save: the same values never give the same bytes twice.
  ProtectedPrefs prefs(folder.Path());
  // Nothing was changed since loading, so this also requires Save to write the file when the
  // values are the same.
  ASSERT_TRUE(prefs.Save());
  EXPECT_NE(TempFolder::ReadAll(folder.Path() / ProtectedPrefs::kFileName), bytes);
}

TEST(ProtectedPrefs, UnreadableFileIsLoggedKeptAsideAndReplacedByEmptyStore) {
  struct Case {
    const char* name;
    // Takes the bytes of a good file and returns the bytes to put in its place.
    std::function<std::string(std::string)> damage;
  };
  const Case cases[] = {
      {"one flipped byte",
       [](std::string b) {
         // Flipping a single bit in the middle keeps the length intact, so a size check alone
         // would miss it.
         b[b.size() / 2] ^= 0x01;
         return b;
       }},
      {"flipped header byte",
       [](std::string b) {
         b[4] ^= 0x01;
         return b;
       }},
      {"truncated", [](std::string b) { return b.substr(0, b.size() - 5); }},
      {"only a header", [](std::string b) { return b.substr(0, 8); }},
      {"empty", [](std::string) { return std::string(); }},
      {"plain text", [](std::string) { return std::string("{\"format\":1,\"values\":{}}"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the name ending in .corrupt is still free and the check
    // below can rely on it without a number.
    TempFolder folder;
    SaveSample(folder.Path());
    const auto file = folder.Path() / ProtectedPrefs::kFileName;
    const std::string damaged = c.damage(TempFolder::ReadAll(file));
    TempFolder::WriteAll(file, damaged);

    LogCapture capture;
    ProtectedPrefs prefs(folder.Path());
    EXPECT_TRUE(capture.Contains(Level::Error, "ProtectedPrefs: cannot open " + file.string()));
    EXPECT_FALSE(prefs.HasKey("guest_account_id"));
    const auto kept = folder.Path() / (std::string(ProtectedPrefs::kFileName) + ".corrupt");
    ASSERT_TRUE(std::filesystem::exists(kept));
    // The copy set aside must hold the damaged bytes exactly, with no repair or truncation.
    EXPECT_EQ(TempFolder::ReadAll(kept), damaged);

    // The fresh store saves normally and the damaged copy stays where it was put.
    prefs.SetString("guest_account_id", "new");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(ProtectedPrefs(folder.Path()).GetString("guest_account_id", ""), "new");
    EXPECT_EQ(TempFolder::ReadAll(kept), damaged);
  }
}

TEST(ProtectedPrefs, AnotherInstallsKeyCannotOpenTheFile) {
  TempFolder mine, theirs;
  SaveSample(mine.Path());
  {
    ProtectedPrefs other(theirs.Path());
    other.SetInt("x", 1);
    // Saving gives the second folder a key of its own, and also a data file, which is why the copy
    // below needs overwrite_existing.
    ASSERT_TRUE(other.Save());
  }
  std::filesystem::copy_file(mine.Path() / ProtectedPrefs::kFileName,
                             theirs.Path() / ProtectedPrefs::kFileName,
                             std::filesystem::copy_options::overwrite_existing);
  LogCapture capture;
  ProtectedPrefs prefs(theirs.Path());
  // The copied file is intact, so the only thing wrong is that it was written under the other
  // folder's key.
  EXPECT_TRUE(capture.Contains(Level::Error, "does not verify"));
  EXPECT_FALSE(prefs.HasKey("guest_account_id"));
  EXPECT_TRUE(std::filesystem::exists(theirs.Path() / "prefs.dat.corrupt"));
}

TEST(ProtectedPrefs, LostKeyKeepsBothFilesAside) {
  TempFolder folder;
  SaveSample(folder.Path());
  const auto key = folder.Path() / ProtectedPrefs::kKeyFileName;
  // Five bytes instead of 32, so the key is rejected by its length while the data file is still
  // undamaged.
  TempFolder::WriteAll(key, "short");
  LogCapture capture;
  ProtectedPrefs prefs(folder.Path());
  EXPECT_TRUE(capture.Contains(Level::Error, "ProtectedPrefs: cannot open " + key.string()));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.key.corrupt"));
  // Without its key the data file cannot be opened either, so it is moved away as well and is not
  // overwritten by the next save.
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.dat.corrupt"));
  ASSERT_TRUE(prefs.Save());
  // The save put a new key of full length in place of the rejected one.
  EXPECT_EQ(std::filesystem::file_size(key), 32u);

  // A second failure finds the first .corrupt taken and does not overwrite it.
  TempFolder::WriteAll(folder.Path() / ProtectedPrefs::kFileName, "garbage");
  ProtectedPrefs again(folder.Path());
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.dat.corrupt.1"));
  EXPECT_NE(TempFolder::ReadAll(folder.Path() / "prefs.dat.corrupt"), "garbage");
}

TEST(ProtectedPrefs, FailedWriteLeavesTheOldFile) {
  TempFolder folder;
  SaveSample(folder.Path());
  const auto file = folder.Path() / ProtectedPrefs::kFileName;
  const std::string before = TempFolder::ReadAll(file);

  ProtectedPrefs prefs(folder.Path());
  // 256 KiB is far above the 4096 byte limit set below, so the write is sure to hit it.
  prefs.SetString("guest_account_id", std::string(256 * 1024, 'x'));
  // A file size limit makes the write fail part way, as a full disk would.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns an
  // error that Save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
  // limit, which lets the test restore it.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The result is kept and checked after the limit is restored, so that a failed check cannot
  // leave the limit or the ignored signal in force for later tests.
  const bool saved = prefs.Save(&error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(TempFolder::ReadAll(file), before);
  // The failed save must clean up its partly written temporary file.
  EXPECT_EQ(FilesStartingWith(folder.Path(), "prefs.dat.tmp-"), 0);
  EXPECT_EQ(ProtectedPrefs(folder.Path()).GetInt("level", 0), 7);

  // Still in memory: a later save goes through.
  ASSERT_TRUE(prefs.Save(&error)) << error;
  EXPECT_EQ(ProtectedPrefs(folder.Path()).GetString("guest_account_id", "").size(), 256u * 1024u);
}

TEST(ProtectedPrefs, TempFileLeftByACrashIsIgnoredAndRemoved) {
  TempFolder folder;
  SaveSample(folder.Path());
  TempFolder::WriteAll(folder.Path() / "prefs.dat.tmp-abc123", "half written");
  ProtectedPrefs prefs(folder.Path());
  EXPECT_EQ(prefs.GetInt("level", 0), 7);
  // No save has happened here, so opening the store is enough to remove the leftover.
  EXPECT_EQ(FilesStartingWith(folder.Path(), "prefs.dat.tmp-"), 0);
}

TEST(ProtectedPrefs, MissingFolderIsCreatedOnSave) {
  TempFolder folder;
  // Two levels are missing, so creating just the last folder would not be enough.
  const auto profile = folder.Path() / "profiles" / "one";
  ProtectedPrefs prefs(profile);
  // Opening a store in a folder that does not exist gives an empty store.
  EXPECT_FALSE(prefs.HasKey("a"));
  prefs.SetBool("a", true);
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(ProtectedPrefs(profile).GetBool("a", false));
}
