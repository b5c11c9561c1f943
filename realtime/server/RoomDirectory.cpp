/*
 * Owns each room through the name map and mirrors it in a serial-ordered map of raw pointers,
 * which makes the random scan go oldest first. Create fills both maps and CloseIfEmpty clears
 * both, so they must change together. A Room pointer handed out dies when CloseIfEmpty erases that
 * room.
 */
#include "realtime/server/RoomDirectory.h"

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace realtime {

RoomDirectory::RoomDirectory() : _random(std::random_device{}()) {}

Room* RoomDirectory::FindRandom(const std::string& version, const Properties& expected, int32_t maxPlayers) {
  for (auto& [serial, room] : _bySerial) {
    if (room->Version() == version && room->MatchesRandom(expected, maxPlayers)) return room;
  }
  return nullptr;
}

Room* RoomDirectory::Find(const std::string& version, const std::string& name) {
  auto it = _byName.find(Key{version, name});
  return it == _byName.end() ? nullptr : it->second.get();
}

Room* RoomDirectory::Create(const std::string& version, std::string name, RoomOptions options,
                            JoinError* error) {
  if (name.empty()) {
    do {
      name = fmt::format("room-{:016x}", _random());
    } while (_byName.count(Key{version, name}));
  } else if (_byName.count(Key{version, name})) {
    *error = JoinError::NameTaken;
    return nullptr;
  }
  const uint64_t serial = _nextSerial++;
  auto room = std::make_unique<Room>(name, version, std::move(options), serial);
  Room* raw = room.get();
  _byName.emplace(Key{version, name}, std::move(room));
  _bySerial.emplace(serial, raw);
  engine::log::Info("RoomDirectory: created room {} (version {})", name, version);
  return raw;
}

void RoomDirectory::CloseIfEmpty(Room* room) {
  if (!room || !room->Empty()) return;
  engine::log::Info("RoomDirectory: closed empty room {}", room->Name());
  // The serial entry goes first, because erasing the name entry destroys the room that both keys
  // are read from.
  _bySerial.erase(room->Serial());
  _byName.erase(Key{room->Version(), room->Name()});
}

}  // namespace realtime
