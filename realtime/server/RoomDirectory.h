#pragma once
// RoomDirectory: every open room of the server, kept apart by version text, and the matchmaking over them.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "realtime/server/Room.h"

namespace realtime {

class RoomDirectory {
 public:
  RoomDirectory();

  // The oldest room of this version that a random join may enter, or null.
  Room* FindRandom(const std::string& version, const Properties& expected, int32_t maxPlayers);
  Room* Find(const std::string& version, const std::string& name);
  // Creates a room; an empty name gets a unique generated one. Null with `error` set when the name is taken.
  Room* Create(const std::string& version, std::string name, RoomOptions options, JoinError* error);
  void CloseIfEmpty(Room* room);
  // The open room with this serial, or null once it has closed.
  Room* BySerial(uint64_t serial) const {
    auto it = _bySerial.find(serial);
    return it == _bySerial.end() ? nullptr : it->second;
  }
  size_t Count() const { return _bySerial.size(); }

 private:
  using Key = std::pair<std::string, std::string>;  // version text, room name
  std::map<Key, std::unique_ptr<Room>> _byName;
  std::map<uint64_t, Room*> _bySerial;  // creation order
  uint64_t _nextSerial = 1;
  std::mt19937_64 _random;
};

}  // namespace realtime
