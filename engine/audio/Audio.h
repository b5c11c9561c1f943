#pragma once
// Audio: plays audio items by name (files under one folder) as sounds or looping music, with per-category
// volumes.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AudioOptions {
  std::filesystem::path directory;  // holds <name>.wav or <name>.ogg
  bool headless = false;            // never opens a device
};

class Audio {
 public:
  static constexpr std::string_view kMusic = "Music";
  static constexpr std::string_view kSfx = "SFX";

  explicit Audio(AudioOptions options);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // False when the process runs silent (headless, no device); every call still works.
  bool HasDevice() const { return _device; }

  // Plays the item once in the "SFX" category. False when no such item exists.
  bool Play(std::string_view name);
  // Replaces the current music with the item, looping, in the "Music" category.
  bool PlayMusic(std::string_view name);
  void StopMusic();
  const std::string& CurrentMusic() const { return _currentMusic; }

  // Volumes run from 0 to 1 (clamped); categories are "Music" and "SFX".
  void SetVolume(std::string_view category, float volume);
  float Volume(std::string_view category) const;

  // How many times an item was started, device or not (lets headless runs and tests see what sounded).
  int PlayCount(std::string_view name) const;

 private:
  struct Chunk;
  struct Music;

  bool OpenDevice();
  std::filesystem::path Find(std::string_view name);
  Chunk* LoadChunk(const std::string& name, const std::filesystem::path& path);
  void ApplyVolumes();

  AudioOptions _options;
  bool _device = false;
  bool _sdlAudio = false;
  float _musicVolume = 1.0f;
  float _sfxVolume = 1.0f;
  std::string _currentMusic;
  std::map<std::string, int, std::less<>> _playCounts;
  std::map<std::string, std::unique_ptr<Chunk>, std::less<>> _chunks;
  std::map<std::string, bool, std::less<>> _warnedMissing;
  std::unique_ptr<Music> _music;
};

}  // namespace engine
