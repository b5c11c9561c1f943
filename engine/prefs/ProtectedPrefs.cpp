/*
 * Seals the JSON form of the store with a per-install key and opens it again at construction. The
 * key is loaded before the values, since a newly made key cannot open an existing file. Files that
 * fail any check go through one keep-aside routine, and if that fails, a stored blocker makes
 * every later Save refuse. Save writes a new key before the first values sealed with it.
 */
#include "engine/prefs/ProtectedPrefs.h"

#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"

#include <sodium.h>

#include <exception>
#include <vector>

namespace engine {

namespace {

// A character list rather than a string literal, so there is no terminator and the size is exactly
// 5.
constexpr unsigned char kHeader[] = {'A', 'R', 'P', 'S', 1};
constexpr std::size_t kHeaderSize = sizeof(kHeader);
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Ties the library's key length to the 32-byte key array in the class.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

ProtectedPrefs::ProtectedPrefs(std::filesystem::path profileFolder)
    : PrefsStore("ProtectedPrefs"), _folder(std::move(profileFolder)) {
  // Must come before any other libsodium call. A result of 1 means it was already initialised, so
  // negative values alone are failures.
  if (sodium_init() < 0) {
    log::Error("ProtectedPrefs: libsodium failed to start; {} stays unread and unsaved", FilePath().string());
    _saveBlocker = "libsodium failed to start";
    return;
  }
  _ready = true;
  AtomicFile::RemoveStaleTemps(FilePath());
  AtomicFile::RemoveStaleTemps(KeyPath());
  LoadKey();
  Load();
}

ProtectedPrefs::~ProtectedPrefs() {
  // Unlike a plain memset, this wipe is not removed by the optimiser.
  sodium_memzero(_key.data(), _key.size());
}

// Ends either with the stored key and _keyOnDisk true, or with a new key in memory and _keyOnDisk
// false. The flag tells Load whether the values can be opened and Save whether the key must be
// written.
void ProtectedPrefs::LoadKey() {
  std::error_code ec;
  if (std::filesystem::exists(KeyPath(), ec)) {
    std::string bytes;
    std::string error;
    if (!AtomicFile::Read(KeyPath(), &bytes, &error)) {
      SetAside(KeyPath(), error, "made a new key");
    } else if (bytes.size() != _key.size()) {
      SetAside(KeyPath(), "the key has " + std::to_string(bytes.size()) + " bytes instead of 32",
               "made a new key");
    } else {
      std::copy(bytes.begin(), bytes.end(), _key.begin());
      sodium_memzero(bytes.data(), bytes.size());
      _keyOnDisk = true;
      return;
    }
  }
  // First use (or the old key was unusable): a new key, written before the first save of the values.
  crypto_aead_xchacha20poly1305_ietf_keygen(_key.data());
}

void ProtectedPrefs::Load() {
  const std::filesystem::path path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  // The key in memory was just generated, so the existing values cannot be opened with it; moving
  // them aside keeps the next Save from replacing them.
  if (!_keyOnDisk) {
    SetAside(path, "no install key to open it");
    return;
  }
  std::string sealed;
  std::string error;
  if (!AtomicFile::Read(path, &sealed, &error)) {
    SetAside(path, error);
    return;
  }
  // The minimum is 5 + 24 + 16 = 45 bytes. The check also keeps the size subtractions below from
  // wrapping: a 50-byte file leaves 21 sealed bytes, 5 of them plain text.
  if (sealed.size() < kHeaderSize + kNonceSize + kTagSize ||
      !std::equal(kHeader, kHeader + kHeaderSize, Bytes(sealed))) {
    SetAside(path, "not a sealed preference file");
    return;
  }
  const unsigned char* nonce = Bytes(sealed) + kHeaderSize;
  const unsigned char* cipher = nonce + kNonceSize;
  const std::size_t cipherSize = sealed.size() - kHeaderSize - kNonceSize;
  std::string plain(cipherSize - kTagSize, '\0');
  unsigned long long plainSize = 0;
  // The header is passed as additional data and must match what Save used. On a non-zero result
  // the output is discarded unparsed.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainSize,
                                                 nullptr, cipher, cipherSize, kHeader, kHeaderSize, nonce,
                                                 _key.data()) != 0) {
    SetAside(path, "it does not verify (changed, truncated or sealed with another key)");
    return;
  }
  plain.resize(plainSize);
  try {
    FromJson(plain);
  } catch (const std::exception& e) {
    // FromJson leaves the map unchanged when it throws, so the store stays empty, and control
    // still reaches the wipe below.
    SetAside(path, std::string("its values do not parse: ") + e.what());
  }
  sodium_memzero(plain.data(), plain.size());
}

// A blocker set here is not cleared by a later call that succeeds, so failing to keep the key file
// also stops saving of the values.
void ProtectedPrefs::SetAside(const std::filesystem::path& path, const std::string& reason,
                              const char* outcome) {
  std::string error;
  const std::filesystem::path kept = AtomicFile::KeepAside(path, &error);
  if (kept.empty()) {
    log::Error(
        "ProtectedPrefs: cannot open {}: {}; could not keep it aside ({}), so it will not be saved over",
        path.string(), reason, error);
    _saveBlocker = "the unreadable " + path.string() + " could not be kept aside";
    return;
  }
  log::Error("ProtectedPrefs: cannot open {}: {}; kept it as {} and {}", path.string(), reason, kept.string(),
             outcome);
}

bool ProtectedPrefs::Save(std::string* error) {
  if (!_saveBlocker.empty()) return Fail(_saveBlocker, error);
  std::string failure;
  // Writing the key first means a crash between the two files leaves a key without values, not
  // values nobody can open. The flag changes after success, so a failed write is tried again on
  // the next Save.
  if (!_keyOnDisk) {
    const std::string keyBytes(reinterpret_cast<const char*>(_key.data()), _key.size());
    const bool written = AtomicFile::Write(KeyPath(), keyBytes, 0600, &failure);
    if (!written) return Fail("cannot write the install key: " + failure, error);
    _keyOnDisk = true;
  }

  std::string plain = ToJson();
  // Room for header, nonce, ciphertext and tag: 100 bytes of JSON give 5 + 24 + 100 + 16 = 145.
  std::string sealed(kHeaderSize + kNonceSize + plain.size() + kTagSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  std::copy(kHeader, kHeader + kHeaderSize, out);
  unsigned char* nonce = out + kHeaderSize;
  // Repeating a nonce under one key would expose the contents; 24 random bytes make a repeat
  // negligible without keeping a counter.
  randombytes_buf(nonce, kNonceSize);
  unsigned long long cipherSize = 0;
  // The null argument is the secret nonce, which this algorithm does not use.
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &cipherSize, Bytes(plain), plain.size(),
                                             kHeader, kHeaderSize, nullptr, nonce, _key.data());
  sodium_memzero(plain.data(), plain.size());
  sealed.resize(kHeaderSize + kNonceSize + cipherSize);
  if (!AtomicFile::Write(FilePath(), sealed, 0600, &failure)) return Fail(failure, error);
  return true;
}

// Logs even when the caller passed no error string, and returns false so Save can return it
// directly.
bool ProtectedPrefs::Fail(const std::string& message, std::string* error) const {
  log::Error("ProtectedPrefs: cannot save {}: {}", FilePath().string(), message);
  if (error) *error = message;
  return false;
}

}  // namespace engine
