#pragma once
// IUserCloudStorage: everything that belongs to the signed-in player, on the backend. Its operations arrive
// with the backend client.

namespace game {

class IUserCloudStorage {
 public:
  virtual ~IUserCloudStorage() = default;
};

}  // namespace game
