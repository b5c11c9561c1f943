#pragma once
// NetworkCallback: receives the realtime service's callbacks on its own persistent scene object and turns
// them into actions and signals. The callbacks arrive with the realtime client.

#include "engine/core/Component.h"

namespace game {

class NetworkCallback : public engine::Component {};

}  // namespace game
