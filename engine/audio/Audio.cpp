/*
 * Plays short sounds and one looping music track by name through SDL_mixer, and keeps working
 * without a sound device. Play and PlayMusic both resolve a name to a file in the options'
 * directory, count the request, and stop there with success when no device is open, so headless
 * runs still report counts and missing files. With a device, sounds are loaded once and cached,
 * while music is loaded anew on each request. Volumes are held as 0 to 1 floats and pushed to the
 * mixer whenever one changes.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/log/Log.h"

namespace engine {

struct Audio::Chunk {
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

struct Audio::Music {
  Mix_Music* music = nullptr;
  ~Music() {
    if (music) Mix_FreeMusic(music);
  }
};

namespace {

constexpr int kChannels = 16;

float Clamp01(float v) {
  // std::clamp would hand NaN straight back, and rounding NaN to an integer has no defined result,
  // so it becomes silence here.
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

// Maps 0..1 to the mixer's 0..128 scale: 0.7 gives 89.6, which rounds to 90.
int MixerVolume(float v) {
  return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

// ALSA opens fine as a driver even without hardware and then fails loudly on the device; skip it up front.
bool HasSoundHardware() {
  // The error code overload does not throw; a failed check counts as no hardware.
  std::error_code ec;
  return std::filesystem::exists("/dev/snd", ec);
}

}  // namespace

Audio::Audio(AudioOptions options) : _options(std::move(options)) {
  if (_options.headless) return;
  _device = OpenDevice();
}

Audio::~Audio() {
  // Music and chunks must be freed while the mixer is still open, and the mixer closed before its
  // SDL subsystem quits.
  _music.reset();
  _chunks.clear();
  if (_device) Mix_CloseAudio();
  if (_sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning("Audio: no audio driver ({}), sound is off", SDL_GetError());
    return false;
  }
  // Set before the later failure returns, so the destructor shuts the subsystem down even when no
  // device was opened.
  _sdlAudio = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  // A driver picked through the environment skips the hardware check and is always tried.
  const bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
  const std::string name = driver ? driver : "";
  if (!chosen && (name == "alsa" || name == "dsp") && !HasSoundHardware()) {
    log::Info("Audio: no sound hardware, sound is off");
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::Warning("Audio: cannot open the audio device on {} ({}), sound is off", name, Mix_GetError());
    return false;
  }
  Mix_AllocateChannels(kChannels);
  log::Info("Audio: playing through {}", name);
  ApplyVolumes();
  return true;
}

std::filesystem::path Audio::Find(std::string_view name) {
  // Names come from templates and code; keep them inside the audio folder.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos) {
    return {};
  }
  // A .wav wins over an .ogg of the same name.
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path path = _options.directory / (std::string(name) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  // Warns once per missing name, since a sound may be requested many times.
  if (!_warnedMissing.contains(name)) {
    _warnedMissing.emplace(std::string(name), true);
    log::Warning("Audio: no audio item {}", name);
  }
  return {};
}

Audio::Chunk* Audio::LoadChunk(const std::string& name, const std::filesystem::path& path) {
  if (auto it = _chunks.find(name); it != _chunks.end()) return it->second.get();
  auto chunk = std::make_unique<Chunk>();
  chunk->chunk = Mix_LoadWAV(path.string().c_str());
  if (!chunk->chunk) log::Warning("Audio: cannot load {} ({})", path.string(), Mix_GetError());
  // A failed load is cached too, with a null chunk inside, so the file is not retried and the
  // warning is not repeated.
  return _chunks.emplace(name, std::move(chunk)).first->second.get();
}

bool Audio::Play(std::string_view name) {
  std::filesystem::path path = Find(name);
  if (path.empty()) return false;
  ++_playCounts[std::string(name)];
  if (!_device) return true;
  Chunk* chunk = LoadChunk(std::string(name), path);
  if (!chunk->chunk) return false;
  Mix_VolumeChunk(chunk->chunk, MIX_MAX_VOLUME);
  // No free channel just drops the sound, which is what a busy mixer should do.
  Mix_PlayChannel(-1, chunk->chunk, 0);
  return true;
}

bool Audio::PlayMusic(std::string_view name) {
  std::filesystem::path path = Find(name);
  if (path.empty()) return false;
  ++_playCounts[std::string(name)];
  _currentMusic = std::string(name);
  if (!_device) return true;
  // Playback stops before the old track is freed by the assignment below.
  Mix_HaltMusic();
  _music = std::make_unique<Music>();
  _music->music = Mix_LoadMUS(path.string().c_str());
  if (!_music->music) {
    log::Warning("Audio: cannot load music {} ({})", path.string(), Mix_GetError());
    return false;
  }
  // -1 loops the track until it is halted.
  Mix_PlayMusic(_music->music, -1);
  ApplyVolumes();
  return true;
}

void Audio::StopMusic() {
  _currentMusic.clear();
  if (!_device) return;
  Mix_HaltMusic();
  _music.reset();
}

void Audio::SetVolume(std::string_view category, float volume) {
  if (category == kMusic) {
    _musicVolume = Clamp01(volume);
  } else if (category == kSfx) {
    _sfxVolume = Clamp01(volume);
  } else {
    // An unknown category leaves both volumes as they were.
    log::Warning("Audio: unknown volume category {}", category);
    return;
  }
  ApplyVolumes();
}

float Audio::Volume(std::string_view category) const {
  if (category == kMusic) return _musicVolume;
  if (category == kSfx) return _sfxVolume;
  return 0.0f;
}

int Audio::PlayCount(std::string_view name) const {
  auto it = _playCounts.find(name);
  return it == _playCounts.end() ? 0 : it->second;
}

void Audio::ApplyVolumes() {
  if (!_device) return;
  Mix_VolumeMusic(MixerVolume(_musicVolume));
  Mix_Volume(-1, MixerVolume(_sfxVolume));
}

}  // namespace engine
