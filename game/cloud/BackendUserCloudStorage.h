#pragma once
// BackendUserCloudStorage: IUserCloudStorage over our backend service.

#include "game/cloud/IUserCloudStorage.h"

namespace game {

class BackendUserCloudStorage : public IUserCloudStorage {};

}  // namespace game
