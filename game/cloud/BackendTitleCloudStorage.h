#pragma once
// BackendTitleCloudStorage: ITitleCloudStorage over our backend service.

#include "game/cloud/ITitleCloudStorage.h"

namespace game {

class BackendTitleCloudStorage : public ITitleCloudStorage {};

}  // namespace game
