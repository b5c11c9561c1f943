#pragma once
// ITitleCloudStorage: title-wide data, the catalogue and purchases, on the backend. Its operations arrive
// with the backend client.

namespace game {

class ITitleCloudStorage {
 public:
  virtual ~ITitleCloudStorage() = default;
};

}  // namespace game
