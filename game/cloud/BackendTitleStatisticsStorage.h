#pragma once
// BackendTitleStatisticsStorage: ITitleStatisticsStorage over our backend service.

#include "game/cloud/ITitleStatisticsStorage.h"

namespace game {

class BackendTitleStatisticsStorage : public ITitleStatisticsStorage {};

}  // namespace game
